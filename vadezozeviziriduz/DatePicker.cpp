#include "vadezozeviziriduz/DatePicker.h"

#include "common/ShortDate.h"

QDateTime DatePicker::dateTimeFromText(const QString& text) const {
    QDateTime value = QDateEdit::dateTimeFromText(text);
    if (!value.isValid() || displayFormat().contains(QLatin1String("yyyy"))) return value;
    // The editor keeps the century the field had; the short date's reader
    // takes the one of the window around the current year.
    const int first = static_cast<int>(
        common::TwoDigitYearWindow(std::chrono::year(QDate::currentDate().year())).first);
    const int year = value.date().year();
    int inWindow = first - first % 100 + year % 100;
    if (inWindow < first) inWindow += 100;
    return value.addYears(inWindow - year);
}
