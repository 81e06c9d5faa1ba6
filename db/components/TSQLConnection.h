// The company database connection: loads the driver module, hands it the
// options from Params and keeps the client library's objects while open.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/driver/DriverObject.h"
#include "db/components/ParamList.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace db {

class TSQLQuery;

enum TConnectionState { csStateClosed, csStateConnecting, csStateOpen, csStateDisconnecting };

// Set by the application so that db/ can show the hourglass without Qt:
// called with true to show it and with false to bring the default pointer back.
using HourGlassHook = std::function<void(bool busy)>;
void SetHourGlassHook(HourGlassHook hook);

class TSQLConnection {
public:
    explicit TSQLConnection(std::string name);
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    // Stored settings.
    std::string Name;
    std::string ConnectionName;
    std::string DriverName;
    std::string LibraryName;
    std::string GetDriverFunc;
    std::string VendorLib;
    bool LoginPrompt = true;
    bool KeepConnection = true;
    bool LoadParamsOnConnect = false;
    bool SQLHourGlass = true;
    ParamList Params;

    // Holds the client library's connection object and is open.
    bool Connected() const;
    // true: the connect sequence unless connected; false: the disconnect
    // sequence when connected.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    TConnectionState State() const { return state_; }

    const std::string& LastErrorText() const { return lastErrorText_; }
    std::int32_t MaxStmtsPerConn() const { return maxStmtsPerConn_; }

    // From another thread while this thread-unsafe object is in a call on its
    // own thread: makes that call return (see ISQLConnection::cancel). False
    // when there is no connection object to ask.
    bool Cancel(TCancelKind kind);

    // For the datasets that run on this connection.
    ISQLConnection* ConnectionObject() const { return connection_.get(); }
    void RegisterDataSet(TSQLQuery* dataSet);
    void UnregisterDataSet(TSQLQuery* dataSet);
    // Raises EDatabaseError with the database layer's error text for `code`,
    // asking `source` (may be null) for its message; records the last error
    // text. A code that says the server link is gone closes the connection.
    [[noreturn]] void RaiseError(SQLResult code, ISQLErrorSource* source);
    // After DBXERR_COMMITUNKNOWN: the server's id of the transaction whose
    // commit was asked for (0 when the driver could not tell), kept past the
    // close that the lost link brings.
    std::int64_t LostCommitTransactionId() const { return lostCommitTransactionId_; }

private:
    void DoConnect();
    void DoDisconnect();
    void LoadDriverModule();
    void HandOverOptions();
    void ReadMetaData(const std::string& userName);
    // Releases the metadata and connection objects (the connection out of
    // reach of Cancel first), and forgets the module's entry point; the
    // module itself stays loaded.
    void ReleaseClientObjects();

    TConnectionState state_ = csStateClosed;
    std::string lastErrorText_;
    std::int32_t maxStmtsPerConn_ = 0;
    std::int64_t lostCommitTransactionId_ = 0;
    void* libraryHandle_ = nullptr;
    db::GetDriverFunc getDriver_ = nullptr;
    DriverObject<ISQLDriver> driver_;
    DriverObject<ISQLConnection> connection_;  // changed under cancelMutex_
    std::mutex cancelMutex_;
    DriverObject<ISQLMetaData> metaData_;
    std::vector<TSQLQuery*> dataSets_;
};

// Applies the company connection's stored settings and its 13 stored Params
// entries, as the main window and the command-line front end both need them.
void ConfigureCompanyConnection(TSQLConnection& connection);

} // namespace db
