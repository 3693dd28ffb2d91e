#include "ReportOrder.h"
#include "StoreUpgrade.h"

// The contacts database's part in every store the engine opens, installed before main() runs: the
// build links this library whole into every program, so no store opens without it.
namespace {

const bool installed = [] {
    StoreHooks::Install({&StoreUpgrade::Run, &NameOrderedShape});
    return true;
}();

}  // namespace
