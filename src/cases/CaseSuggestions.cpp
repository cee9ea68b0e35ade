#include "cases/CaseSuggestions.h"

#include "platform/ChangeStamp.h"
#include "platform/Database.h"

#include <QSqlQuery>

#include <array>
#include <optional>

namespace cases {

namespace {

// The lists in the order of their numbers in the statement below.
constexpr std::array<QStringList CaseSuggestions::*, 9> kSuggestionLists = {&CaseSuggestions::articleNames,
    &CaseSuggestions::makes, &CaseSuggestions::dealerNames, &CaseSuggestions::insuranceCompanies,
    &CaseSuggestions::agentNames, &CaseSuggestions::models, &CaseSuggestions::dealerAddresses,
    &CaseSuggestions::gCities1, &CaseSuggestions::gCities2};

// One pass over the case rows (through the index on the transaction type),
// then each column's values under the columns' own collation. Of the
// spellings of one name the earliest row's is listed (MIN takes the other
// columns from its row), as a plain DISTINCT over the table lists it.
constexpr const char* kSuggestionSql =
    "WITH c AS MATERIALIZED (SELECT VoucherID, ArticleName, Make, DealerName, InsuranceCompany, AgentName, Model, "
    "DealerAddress, GCity1, GCity2 FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case')) "
    "SELECT n, v FROM (SELECT 0 AS n, ArticleName AS v, MIN(VoucherID) FROM c "
    "WHERE ArticleName IS NOT NULL GROUP BY ArticleName) "
    "UNION ALL SELECT n, v FROM (SELECT 1 AS n, Make AS v, MIN(VoucherID) FROM c "
    "WHERE Make IS NOT NULL GROUP BY Make) "
    "UNION ALL SELECT n, v FROM (SELECT 2 AS n, DealerName AS v, MIN(VoucherID) FROM c "
    "WHERE DealerName IS NOT NULL GROUP BY DealerName) "
    "UNION ALL SELECT n, v FROM (SELECT 3 AS n, InsuranceCompany AS v, MIN(VoucherID) FROM c "
    "WHERE InsuranceCompany IS NOT NULL GROUP BY InsuranceCompany) "
    "UNION ALL SELECT n, v FROM (SELECT 4 AS n, AgentName AS v, MIN(VoucherID) FROM c "
    "WHERE AgentName IS NOT NULL GROUP BY AgentName) "
    "UNION ALL SELECT n, v FROM (SELECT 5 AS n, Model AS v, MIN(VoucherID) FROM c "
    "WHERE Model IS NOT NULL GROUP BY Model) "
    "UNION ALL SELECT n, v FROM (SELECT 6 AS n, DealerAddress AS v, MIN(VoucherID) FROM c "
    "WHERE DealerAddress IS NOT NULL GROUP BY DealerAddress) "
    "UNION ALL SELECT n, v FROM (SELECT 7 AS n, GCity1 AS v, MIN(VoucherID) FROM c "
    "WHERE GCity1 IS NOT NULL GROUP BY GCity1) "
    "UNION ALL SELECT n, v FROM (SELECT 8 AS n, GCity2 AS v, MIN(VoucherID) FROM c "
    "WHERE GCity2 IS NOT NULL GROUP BY GCity2) "
    "ORDER BY 1, 2 COLLATE NOCASE";

struct KeptSuggestions {
    db::ChangeStamp stamp;
    CaseSuggestions lists;
};

std::optional<KeptSuggestions>& keptSuggestions()
{
    static std::optional<KeptSuggestions> kept;
    return kept;
}

} // namespace

CaseSuggestions CaseSuggestionLists()
{
    std::optional<KeptSuggestions>& kept = keptSuggestions();
    // The stamp before the read: a change made meanwhile is read at the next call.
    const db::ChangeStamp stamp = db::changeStamp(db::CompanyDatabase);
    if (kept && kept->stamp == stamp)
        return kept->lists;
    kept.reset();
    CaseSuggestions lists;
    QSqlQuery q = db::exec(db::CompanyDatabase, QString::fromLatin1(kSuggestionSql));
    while (q.next()) {
        const int n = q.value(0).toInt();
        if (n >= 0 && n < int(kSuggestionLists.size()))
            (lists.*kSuggestionLists[n]).append(q.value(1).toString());
    }
    kept = KeptSuggestions{stamp, lists};
    return lists;
}

} // namespace cases
