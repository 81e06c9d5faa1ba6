#include "vadezozeviziriduz/ServerPicker.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

void ServerPicker::showPopup() {
    // Not in the constructor: the list made before the field gets its style
    // would keep the scroll bar policy of the platform style.
    view()->setTextElideMode(Qt::ElideNone);
    QComboBox::showPopup();
    // Widened once placed, so the rows, the scroll bar and the placement under
    // the field stay as the combo box made them.
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    if (popup == window())
        return;
    int width = popup->width() - list->viewport()->width() + list->sizeHintForColumn(0);
    QRect area = popup->geometry();
    if (width <= area.width())
        return;
    if (const QScreen* screen = popup->screen()) {
        const QRect available = screen->availableGeometry();
        width = std::min(width, available.width());
        area.setWidth(width);
        if (area.right() > available.right())
            area.moveRight(available.right());
    } else {
        area.setWidth(width);
    }
    popup->setGeometry(area);
}
