// The server list: the closed field keeps its narrow width, and the list it
// drops down is as wide as its longest entry (up to the screen's width), so
// entries that differ only at their end can be told apart.
#pragma once

#include <QComboBox>

class ServerPicker : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override;
};
