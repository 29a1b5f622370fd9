#pragma once
// Where card pictures come from: an ordered list of address templates, tried
// in order until one gives a whole picture, and the polite fetching of them.
//
// A template is an http or https address in which {id} (the multiverse id),
// {name} (the card's name), {set} (the set code), {number} (the collector
// number) and {face} ("front" or "back") stand for the card's values. A
// template whose values the card lacks is skipped for that card.
//
// The list lives in its own file beside the settings ("picture-sources" in
// ConfigDir, one template a line, lines starting with "#" are notes); without
// that file the built-in list applies. VELLUMTROVE_PICTURES (one template)
// replaces the list for a run.

#include "update/download.h"

#include <QString>
#include <QStringList>

struct TKaart;

namespace PictureSources {

// The card values a template may use. An `id` that is not all digits is
// never put into an address.
struct Fields {
    QString id;
    QString name;
    QString set;      // set code, e.g. "4ED"
    QString number;   // collector number; none is stored yet
    QString face = QStringLiteral("front");
};
Fields fieldsOf(const TKaart &card);

// Today's card-image service by multiverse id first, then the Gatherer.
QStringList defaults();

QString fileName(const QString &configDir);

// The stored list, or the built-in one when no file is there. Templates that
// are not valid are left out; `problems` gets a line for each.
QStringList read(const QString &configDir, QStringList *problems = nullptr);
// Stores `templates` (all must be valid). An empty list is stored as such:
// no picture is fetched then.
bool write(const QString &configDir, const QStringList &templates, QString *why = nullptr);
// Removes the stored list, so the built-in one applies again.
bool restoreDefaults(const QString &configDir, QString *why = nullptr);

// The list that applies in this run: VELLUMTROVE_PICTURES, else read().
QStringList active(const QString &configDir);

// An http:// or https:// address with a host, no spaces or control
// characters, whose braces name only the values above.
bool isValidTemplate(const QString &tmpl, QString *why = nullptr);

// The address for `f`, or an empty string when the template uses a value
// the card does not have (or an id that is not all digits). Values are
// percent-encoded.
QString expand(const QString &tmpl, const Fields &f);

} // namespace PictureSources

namespace PictureFetch {

// Requests for pictures are at least this far apart; the service asks for it.
constexpr int MinGapMs = 50;
// A wait the service asks for (429 Retry-After) is honoured up to this
// long, and at most this many times per source; beyond, the next source.
constexpr int MaxRetryWaitSeconds = 30;
constexpr int MaxRetries = 2;

struct Outcome {
    bool ok = false;
    QString url;             // the address that gave the picture, or the last one tried
    Download::Result last;   // the last answer (its failure when none gave a picture)
    bool cancelled = false;
    int tried = 0;           // sources asked
};

// Fetches the card's picture into `target`, trying `templates` in order. A
// source counts only with a whole picture; anything else (404, an error
// page, a picture cut short, a refused connection) moves on to the next.
// Window events keep running during the waits. `target` is written only
// with a whole picture.
Outcome fetch(const QStringList &templates, const PictureSources::Fields &f, const QString &target);

// Ends a running fetch (from a Cancel button), also during a wait.
void cancel();

// Milliseconds from the start of the run at which picture requests were
// sent, the latest last (a diagnostic; tests read the spacing from it).
const QList<qint64> &requestTimes();

} // namespace PictureFetch
