/*
 * Opens the legal pages; each path brings its own slash, so makerSiteUrl is expected without one
 * at its end.
 */
#include "host/entry/LoadingBG.h"

#include "host/util/AppSetting.h"
#include "host/util/DeviceUtil.h"

void LoadingBG::OnClickPolicy() { Corvina::DeviceUtil::OpenURL(Corvina::AppSetting::makerSiteUrl + "/pp.html"); }
void LoadingBG::OnClickTerms() { Corvina::DeviceUtil::OpenURL(Corvina::AppSetting::makerSiteUrl + "/terms.html"); }
