// A date field whose Tab leaves the control, as in the other fields, instead
// of stepping through day, month and year. It shows the regional short date
// as the statement sends it; a two-digit year typed in is read in the same
// hundred years as the statement's text is read back.
#pragma once

#include <QDateEdit>

class DatePicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    QDateTime dateTimeFromText(const QString& text) const override;
};
