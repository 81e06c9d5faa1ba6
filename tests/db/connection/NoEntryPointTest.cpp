// Runs beside a libdbexpint.so that loads but exports no driver entry point.
#include "LoadFailureTest.h"

#include <gtest/gtest.h>

// Two rounds show that a failed load leaves the connection as it was, so the same
// missing-procedure message comes back each time.
TEST(NoEntryPoint, EveryAttemptReportsTheMissingProcedure) {
    db::TSQLConnection connection("Talvora");
    db::ConfigureCompanyConnection(connection);
    connection.Params.SetValue("Database", "srv/datos/01/talvora.fdb");
    int hourGlassShown = 0;
    // Adds one for each busy call and subtracts one for each idle call, so zero means every
    // hourglass shown was hidden again.
    db::SetHourGlassHook([&](bool busy) { hourGlassShown += busy ? 1 : -1; });
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(OpenError(connection), "Unable to Find Procedure getSQLDriverINTERBASE");
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(connection.State(), db::csStateClosed);
        EXPECT_EQ(connection.LastErrorText(), "");
        EXPECT_EQ(hourGlassShown, 0);
    }
    db::SetHourGlassHook(nullptr);
}
