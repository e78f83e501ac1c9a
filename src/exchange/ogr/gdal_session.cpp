// Registering GDAL's drivers and quieting its reports.
#include "exchange/ogr/gdal_session.h"

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>

namespace exchange::ogr {

GdalSession::GdalSession() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

GdalSession::~GdalSession() {
    CPLPopErrorHandler();
}

std::string GdalSession::Reason(const char* otherwise) {
    const char* message = CPLGetLastErrorMsg();
    return message && *message ? message : otherwise;
}

} // namespace exchange::ogr
