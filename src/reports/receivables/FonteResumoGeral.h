#pragma once

#include "ConsultasRelatorio.h"
#include "report/MemoryDataSource.h"
#include "report/QueryDataSource.h"

// The general summary's pipeline: on opening, the sums of the run's per-group summaries when they
// hold it (TConsultasRelatorio::LinhasResumoGeral), otherwise the general summary query.
class FonteResumoGeral : public report::DataSource {
public:
    explicit FonteResumoGeral(TConsultasRelatorio& consultas);

    void open() override;
    void close() override;
    bool isOpen() const override;
    void first() override { atual().first(); }
    void next() override { atual().next(); }
    bool eof() const override { return atual().eof(); }
    QStringList fieldNames() const override { return atual().fieldNames(); }
    QVariant value(int field) const override { return atual().value(field); }

private:
    report::DataSource& atual() const { return *atual_; }

    TConsultasRelatorio& consultas_;
    report::QueryDataSource consulta_;
    report::MemoryDataSource somas_;
    report::DataSource* atual_;
};
