// The user's regional date settings, as the date pictures of common/ShortDate
// expect them: read from the system locale at start-up and again whenever the
// application is told the locale changed.
#pragma once

#include "common/ShortDate.h"

class QCoreApplication;
class QLocale;
class QString;

namespace common {

// A Qt date format as a date picture: d, M, y become d, m, y; quoted text stays
// quoted; any other letter is quoted so it is written as itself. 8-bit text.
std::string PictureFromQtFormat(const QString& qtFormat);

// The character between the first two date fields of a Qt date format; "/"
// when there is none or it is longer than one character.
char SeparatorFromQtFormat(const QString& qtFormat);

// The locale's short date format in Qt's letters. The C locale has none of
// its own (Qt's stand-in "d MMM yyyy" is no regional format): the default
// picture's, M/d/yy.
QString ShortDateQtFormat(const QLocale& locale);

// The C locale gives no settings of its own: the defaults of DateSettings.
DateSettings DateSettingsFromLocale(const QLocale& locale);

// The locale of the system's date formats. On Unix: LC_ALL, else LC_TIME,
// else LANG, as Qt's system locale reads them for dates (its language() alone
// follows LC_NUMERIC, so it cannot tell whether the dates have a locale).
QLocale SystemTimeLocale();
// The system's settings: those of SystemTimeLocale(); on Windows, those of the
// user's default locale through GetLocaleInfoA.
DateSettings SystemDateSettings();

// The settings in force: those of the last reload (the first use reloads
// when nothing did before).
const DateSettings& RegionalSettings();
// Reads the settings from the system (SystemDateSettings).
void ReloadRegionalSettings();
// Puts `settings` in force until the next reload.
void SetRegionalSettings(DateSettings settings);

// Rereads the settings whenever `application` receives QEvent::LocaleChange
// (calling it again for the same application does nothing).
void WatchLocaleChanges(QCoreApplication& application);

} // namespace common
