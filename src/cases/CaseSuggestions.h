#pragma once
// The suggestion lists of the case window: the values the stored cases hold
// in the boxes a user may fill from earlier cases (article, make, model,
// dealer and its address, insurance company, agent, the guarantors' cities).
// Each list holds every value once (names compared without regard to case),
// in name order, an empty text included and a missing value left out. Only
// the case rows (new and old cases) carry these columns.
//
// The lists are read in one pass over the case rows and kept until the books
// change (db::changeStamp of the company connection), so opening one case
// after another reads them once.

#include <QStringList>

namespace cases {

struct CaseSuggestions {
    QStringList articleNames;
    QStringList makes;
    QStringList dealerNames;
    QStringList insuranceCompanies;
    QStringList agentNames;
    QStringList models;
    QStringList dealerAddresses;
    QStringList gCities1;
    QStringList gCities2;
};

// The lists of the company open now: those kept when the books have not
// changed since they were read, else read afresh. Throws db::SqlError when
// they cannot be read (nothing is kept then). GUI thread only: the kept
// lists are not guarded.
CaseSuggestions CaseSuggestionLists();

} // namespace cases
