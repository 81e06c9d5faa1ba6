#include "contabilizar-contado/PostingRun.h"

#include "db/posting/CompanyLogin.h"
#include "db/components/Component.h"
#include "db/posting/PostingStatement.h"
#include "db/packet/RowStore.h"
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"

namespace cli {

std::size_t RunPosting(const PostingRequest& request) {
    // Wired as the window wires its components.
    db::ComponentOwner components;
    db::TSQLConnection Talvora("Talvora");
    db::ConfigureCompanyConnection(Talvora);
    db::TSQLQuery SQLQuery1("SQLQuery1", &Talvora);
    db::TDataSetProvider PRepArticulos("PRepArticulos", &SQLQuery1);
    components.Add(&PRepArticulos);
    db::TClientDataSet CRepArticulos("CRepArticulos", &components);
    CRepArticulos.ProviderName = "PRepArticulos";

    // The connect step, as leaving the window's company field does it.
    Talvora.Close();
    db::WriteLogin(Talvora.Params, db::MakeCompanyLogin(request.server, request.company,
                                                         request.user, request.password));
    Talvora.Open();

    // The posting run.
    CRepArticulos.Close();
    CRepArticulos.SetCommandText(
        db::PostingStatement(request.startDate, request.endDate, request.prefix));
    CRepArticulos.Open();
    const std::size_t rows = CRepArticulos.IsEmpty() ? 0 : CRepArticulos.Rows()->RecordCount();
    CRepArticulos.Close();
    return rows;
}

} // namespace cli
