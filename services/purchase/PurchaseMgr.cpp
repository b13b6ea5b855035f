#include "services/purchase/PurchaseMgr.h"

namespace Corvina {

PurchaseMgr& PurchaseMgr::Me() {
    static PurchaseMgr* me = new PurchaseMgr();
    return *me;
}

}  // namespace Corvina
