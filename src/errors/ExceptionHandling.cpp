#include "ExceptionHandling.h"

#include "i18n/Translations.h"
#include "session/LibraryError.h"
#include "session/db/DatabaseError.h"

#include <QApplication>
#include <QMessageBox>

namespace {

FailureHandler& installedHandler() {
    static FailureHandler handler;
    return handler;
}

void plainMessageBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Ok, QApplication::activeWindow());
    i18n::translateMessageBox(box, true);
    box.exec();
}

} // namespace

QString exceptionMessage(const std::exception& failure) {
    if (const auto* database = dynamic_cast<const db::DatabaseError*>(&failure)) {
        return database->message();
    }
    if (const auto* library = dynamic_cast<const LibraryError*>(&failure)) {
        return library->message();
    }
    return QString::fromUtf8(failure.what());
}

void setFailureHandler(FailureHandler handler) {
    installedHandler() = std::move(handler);
}

bool hasFailureHandler() {
    return static_cast<bool>(installedHandler());
}

void handleCurrentException() noexcept {
    QString message;
    try {
        throw;
    } catch (const Abort&) {
        return;
    } catch (const std::exception& failure) {
        message = exceptionMessage(failure);
    } catch (...) {
        message = QStringLiteral("Erro desconhecido.");
    }
    try {
        if (installedHandler()) {
            installedHandler()(message);
            return;
        }
    } catch (...) {
        // The handler failed too: the user still gets the first failure's text below.
    }
    try {
        plainMessageBox(message);
    } catch (...) {
    }
}

void showWarning(const QString& text, QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent != nullptr ? parent : QApplication::activeWindow());
    // The standard captions follow the library's language ("Advertencia" in Spanish, say).
    i18n::translateMessageBox(box, true);
    box.exec();
}

void warningAndAbort(const QString& text, QWidget* parent) {
    showWarning(text, parent);
    throw Abort();
}
