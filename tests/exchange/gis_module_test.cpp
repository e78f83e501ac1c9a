// The CAD and GIS module opened on first use: found from the program's own folder, and a file
// that is missing or no module of this build refused with its reason.
#include "exchange/gis_layer_reader.h"
#include "exchange/gis_module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GisModule, TheProgramFindsTheModuleOfItsOwnBuild) {
    const exchange::GisModule& module = exchange::TheGisModule();
    if (!exchange::GisLayersAvailable()) {
        EXPECT_EQ(module.entries, nullptr);
        EXPECT_NE(module.problem.find("no GDAL"), std::string::npos) << module.problem;
        return;
    }
    ASSERT_NE(module.entries, nullptr) << module.problem;
    EXPECT_EQ(module.entries->abi, kGisModuleAbi);
    EXPECT_EQ(&exchange::TheGisModule(), &module);
}

TEST(GisModule, AMissingFileOrOneThatIsNoModuleIsRefusedWithItsReason) {
    if (!exchange::GisLayersAvailable())
        GTEST_SKIP() << "this build has no module";
    const struct {
        const char* file;
        const char* name;   // as the problem names it
        const char* reason; // part of the loader's reason
    } cases[] = {
        {"/nonexistent/libstationlink-gis.so", "libstationlink-gis.so",
         "/nonexistent/libstationlink-gis.so: cannot open shared object file"},
        // A shared library every program has, without the module's entry table.
        {"libc.so.6", "libc.so.6", "stationlink_gis_entries"},
    };
    for (const auto& c : cases) {
        const exchange::GisModule module = exchange::LoadGisModule(c.file);
        EXPECT_EQ(module.entries, nullptr) << c.file;
        EXPECT_EQ(module.problem.rfind("the drawing and GIS formats need the module " +
                                           std::string(c.name) + ", which cannot be loaded (",
                                       0),
                  0u)
            << module.problem;
        EXPECT_NE(module.problem.find(c.reason), std::string::npos) << module.problem;
    }
}

} // namespace
