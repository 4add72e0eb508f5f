#include "forms/C_Global_Form5.h"

#include "forms/BaseFormParts.h"

#include <QToolBar>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(forms::designFont());
    setFixedSize(398, 210);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const forms::ToolBarStrip strip = forms::buildToolBarStrip(this, layout);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    Panel_Separator_1 = forms::divider(ToolBar1, QStringLiteral("Panel_Separator_1"), 1);
    ToolBar1->addWidget(Panel_Separator_1);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(ClientArea, 1);
}
