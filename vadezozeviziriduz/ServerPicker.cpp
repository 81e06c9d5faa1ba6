#include "vadezozeviziriduz/ServerPicker.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>

ServerPicker::ServerPicker(QWidget* parent) : QComboBox(parent) {
    view()->setTextElideMode(Qt::ElideNone);
}

void ServerPicker::showPopup() {
    QAbstractItemView* list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    // The list's own window adds its frame; the whole fits on the screen.
    const auto* popup = qobject_cast<const QFrame*>(list->parentWidget());
    const int frame = popup != nullptr ? 2 * popup->frameWidth() : 0;
    if (const QScreen* screen = this->screen())
        width = std::min(width, screen->availableGeometry().width() - frame);
    list->setMinimumWidth(std::max(0, width));
    QComboBox::showPopup();
}
