// What every use of GDAL in the CAD and GIS module needs first: its drivers registered once per
// process, and its reports kept off standard error while a file is read or written, so a
// failure reaches the caller as a value with GDAL's reason.
#pragma once

#include <string>

namespace exchange::ogr {

// For the scope of one reading or writing step on this thread.
class GdalSession {
public:
    GdalSession();
    ~GdalSession();
    GdalSession(const GdalSession&) = delete;
    GdalSession& operator=(const GdalSession&) = delete;

    // GDAL's last reason, or `otherwise` when it gave none.
    static std::string Reason(const char* otherwise);
};

} // namespace exchange::ogr
