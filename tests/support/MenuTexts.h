#pragma once

// The texts a pop-up menu paints for its items, as the style is asked to draw them: the caption,
// then a tab and the shortcut when the menu shows one ("Fechar\tEnter").

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

class MenuTexts : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                texts_ << item->text;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Paints the menu once and returns what it painted; the menu goes back to the application's
    // style after.
    QStringList of(QMenu& menu) {
        texts_.clear();
        menu.setStyle(this);
        (void)menu.grab();
        menu.setStyle(nullptr);
        return texts_;
    }

private:
    mutable QStringList texts_;
};
