// A client library that is not Firebird's: it has the master interface entry
// but gives no master. It counts the calls, so a test can see it was asked.
namespace Firebird {
class IMaster;
}

namespace {
int calls = 0;
}

extern "C" __declspec(dllexport) Firebird::IMaster* fb_get_master_interface() {
    ++calls;
    return nullptr;
}

extern "C" __declspec(dllexport) int fakeClientCalls() {
    return calls;
}
