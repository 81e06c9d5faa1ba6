/*
 * Turns the locale's Qt date formats and day and month names into the DateSettings that
 * ShortDate's pictures use. A watcher object is made the application's child and its event filter,
 * and it reloads the settings on each LocaleChange. On Unix the date locale comes from LC_ALL,
 * then LC_TIME, then LANG. The C locale keeps the defaults. Each conversion ends in 8-bit text.
 */
#include "common/RegionalSettings.h"

#include "common/QtAnsiText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QPointer>

namespace common {
namespace {

bool isQtDateField(QChar c) {
    return c == u'd' || c == u'M' || c == u'y';
}

// Quotes `text` with a quote character it does not contain.
void appendLiteral(QString& picture, const QString& text) {
    // Text holding a double quote is quoted with single ones: "de" becomes "de" in double quotes.
    const QChar quote = text.contains(u'"') ? u'\'' : u'"';
    picture += quote;
    picture += text;
    picture += quote;
}

class LocaleChangeWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::LocaleChange)
            ReloadRegionalSettings();
        // Returning false leaves the event to be delivered as usual.
        return false;
    }
};

// The QPointer becomes null once the watcher is deleted along with its application.
QPointer<LocaleChangeWatcher>& watcher() {
    static QPointer<LocaleChangeWatcher> installed;
    return installed;
}

// Once per application object: its watcher goes with it.
void watch(QCoreApplication& application) {
    // A second call for the same application does nothing. A new application object gets a new
    // watcher.
    if (watcher() && watcher()->parent() == &application)
        return;
    watcher() = new LocaleChangeWatcher(&application);
    application.installEventFilter(watcher());
}

} // namespace

// For example, "dd.MM.yyyy" becomes dd.mm.yyyy, and "d 'de' MMMM" becomes d "de" mmmm.
std::string PictureFromQtFormat(const QString& qtFormat) {
    QString picture;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat[i];
        if (c == u'\'') {
            // Qt quotes with ' and writes a quote itself as ''.
            if (i + 1 < qtFormat.size() && qtFormat[i + 1] == u'\'') {
                appendLiteral(picture, QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            ++i;
            while (i < qtFormat.size()) {
                if (qtFormat[i] == u'\'') {
                    if (i + 1 < qtFormat.size() && qtFormat[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += qtFormat[i++];
            }
            // An empty text arises only from a lone quote at the end, and it adds nothing.
            if (!text.isEmpty())
                appendLiteral(picture, text);
        } else if (isQtDateField(c)) {
            picture += c == u'M' ? u'm' : c;
            ++i;
        } else if (c.isLetter() || c == u'"') {
            appendLiteral(picture, QString(c));
            ++i;
        } else {
            // Punctuation is copied as is. A "/" here becomes ShortDate's separator mark, which
            // writes DateSettings.DateSeparator.
            picture += c;
            ++i;
        }
    }
    // Characters that Windows-1252 cannot hold become "?".
    return ToAnsi(picture);
}

// For "dd.MM.yyyy", the run "dd" is skipped, and "." is taken from before "MM".
char SeparatorFromQtFormat(const QString& qtFormat) {
    // Skip the first field, then take what stands before the next one.
    qsizetype i = 0;
    while (i < qtFormat.size() && !isQtDateField(qtFormat[i]))
        ++i;
    const QChar field = i < qtFormat.size() ? qtFormat[i] : QChar();
    while (i < qtFormat.size() && qtFormat[i] == field)
        ++i;
    const qsizetype start = i;
    while (i < qtFormat.size() && !isQtDateField(qtFormat[i]))
        ++i;
    // A format with fewer than two fields, including an empty one, has no separator.
    if (i == qtFormat.size())
        return '/';
    const std::string separator = ToAnsi(qtFormat.mid(start, i - start));
    // A multi-character separator such as ". ", or a quote, falls back to "/".
    return separator.size() == 1 && separator[0] != '\'' ? separator[0] : '/';
}

QString ShortDateQtFormat(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return QStringLiteral("M/d/yy");
    return locale.dateFormat(QLocale::ShortFormat);
}

DateSettings DateSettingsFromLocale(const QLocale& locale) {
    DateSettings settings;
    // The C/POSIX locale (no locale variable, LANG=C.UTF-8: cron's nightly
    // job) has no short date of its own; Qt's stand-in "d MMM yyyy" is no
    // regional picture, so the defaults apply.
    if (locale.language() == QLocale::C)
        return settings;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!shortFormat.isEmpty())
        settings.ShortDateFormat = PictureFromQtFormat(shortFormat);
    const QString longFormat = locale.dateFormat(QLocale::LongFormat);
    if (!longFormat.isEmpty())
        settings.LongDateFormat = PictureFromQtFormat(longFormat);
    // An empty short format gives "/".
    settings.DateSeparator = SeparatorFromQtFormat(shortFormat);
    for (int day = 0; day < 7; ++day) {
        // Index 0 is Sunday, matching the c_encoding index that ShortDate uses for day names.
        const int qtDay = day == 0 ? 7 : day; // Qt counts Monday = 1 ... Sunday = 7
        settings.ShortDayNames[day] = ToAnsi(locale.dayName(qtDay, QLocale::ShortFormat));
        settings.LongDayNames[day] = ToAnsi(locale.dayName(qtDay, QLocale::LongFormat));
    }
    for (int month = 0; month < 12; ++month) {
        // Index 0 is January; ShortDate reads the names at month minus 1.
        settings.ShortMonthNames[month] = ToAnsi(locale.monthName(month + 1, QLocale::ShortFormat));
        settings.LongMonthNames[month] = ToAnsi(locale.monthName(month + 1, QLocale::LongFormat));
    }
    return settings;
}

QLocale SystemTimeLocale() {
#ifdef _WIN32
    return QLocale::system();
#else
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty())
            return QLocale(QString::fromLatin1(name));
    }
    // With none of the variables set, the C locale applies, so the defaults are used.
    return QLocale::c();
#endif
}

#ifndef _WIN32
DateSettings SystemDateSettings() {
    return DateSettingsFromLocale(SystemTimeLocale());
}
#endif

void WatchLocaleChanges(QCoreApplication& application) {
    watch(application);
}

} // namespace common
