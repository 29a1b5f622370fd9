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

#include <functional>
#include <vector>

struct TKaart;
class CardTable;

namespace PictureSources {

// The card values a template may use. An `id` that is not all digits is
// never put into an address.
struct Fields {
    QString id;
    QString name;
    QString set;      // set code, e.g. "4ED"
    QString number;   // collector number, where the card facts give one
    QString face = QStringLiteral("front");
};
// The values of a catalogue row: set code and collector number from the
// card-facts store, "back" as the face of a double-faced card's back face.
Fields fieldsOf(const TKaart &card);

// Whether the catalogue row is the back face of a double-faced card
// (transform, modal double-faced, double-faced token, reversible, meld), as
// the card-facts store says: its picture is the back's, fetched and cached
// apart from the front's. The halves of split, flip and adventure cards
// share one picture and are never back faces.
bool isBackFace(const TKaart &card);

// The rows whose pictures show `card`: the card itself, then the back face
// of a double-faced card (rows of `table` with its Id and set), so that
// fetching ahead brings both faces.
std::vector<TKaart> withBackFaces(const CardTable &table, const TKaart &card);

// Today's card-image service by multiverse id first, then the Gatherer.
// The service's address asks for "face={face}"; for a front face that
// parameter is left out (see expand), so a front is asked for as always.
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
// percent-encoded. A query parameter "face={face}" is left out for a front
// face: services that know only "face=back" are asked plainly for a front.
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

// ---- fetching ahead: the pictures of many cards into the cache, the one
// loop of "Fetch pictures" in the windows and of `vellumtrove-cli pictures`.

// What a set of cards needs: each picture once (a double-faced card's back
// face is a picture of its own and comes along), those installed or cached
// already counted, cards whose Id is no multiverse id set apart.
struct Plan {
    std::vector<TKaart> todo;   // to be fetched, in the order given
    int had = 0;                // installed or cached already
    std::vector<TKaart> badIds; // Ids that never go into an address or a file name
};
Plan plan(const QString &startDir, const CardTable &table, const std::vector<TKaart> &cards);

struct Summary {
    int fetched = 0;
    QStringList failed;   // names of the cards of `todo` left without a picture
    bool cancelled = false;
};
// Fetches the plan's pictures into startDir/Images/Cache from `sources`, in
// order. `before` is called before each card (0-based index); returning
// false stops the run as cancelled. `after` hears each card's outcome.
Summary fetchAll(const QString &startDir, const Plan &plan, const QStringList &sources,
                 const std::function<bool(int index, const TKaart &card)> &before,
                 const std::function<void(int index, const TKaart &card, const Outcome &outcome)> &after);

// Milliseconds from the start of the run at which picture requests were
// sent, the latest last (a diagnostic; tests read the spacing from it).
const QList<qint64> &requestTimes();

} // namespace PictureFetch
