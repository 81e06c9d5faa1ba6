// A date field whose Tab leaves the control, as in the other fields, instead
// of stepping through day, month and year.
#pragma once

#include <QDateEdit>

class DatePicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};
