// PROJ's functions found on first use: the library the build found opened by its name, and a
// file that is missing or is not PROJ refused with its reason.
#include "exchange/proj_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProjLibrary, TheProgramFindsEveryFunctionOfTheLibraryItWasBuiltWith) {
    const exchange::ProjLibrary& library = exchange::TheProjLibrary();
    ASSERT_NE(library.functions, nullptr) << library.problem;
    EXPECT_EQ(&exchange::TheProjLibrary(), &library);
    const exchange::ProjFunctions& proj = *library.functions;
    PJ_CONTEXT* context = proj.proj_context_create();
    ASSERT_NE(context, nullptr);
    PJ* crs = proj.proj_create(context, "EPSG:4549");
    ASSERT_NE(crs, nullptr);
    EXPECT_STREQ(proj.proj_get_name(crs), "CGCS2000 / 3-degree Gauss-Kruger CM 120E");
    proj.proj_destroy(crs);
    proj.proj_context_destroy(context);
}

TEST(ProjLibrary, AMissingFileOrOneThatIsNotProjIsRefusedWithItsReason) {
    if (!exchange::kProjLibraryFile)
        GTEST_SKIP() << "this build has PROJ linked in";
    const struct {
        const char* file;
        const char* name;   // as the problem names it
        const char* reason; // part of the loader's reason
    } cases[] = {
        {"/nonexistent/libproj.so.25", "libproj.so.25",
         "/nonexistent/libproj.so.25: cannot open shared object file"},
        // A shared library every program has, without PROJ's functions.
        {"libc.so.6", "libc.so.6", "undefined symbol: proj_"},
    };
    for (const auto& c : cases) {
        const exchange::ProjLibrary library = exchange::LoadProjLibrary(c.file);
        EXPECT_EQ(library.functions, nullptr) << c.file;
        EXPECT_EQ(library.problem.rfind("coordinate systems need PROJ's library " +
                                            std::string(c.name) + ", which cannot be loaded (",
                                        0),
                  0u)
            << library.problem;
        EXPECT_NE(library.problem.find(c.reason), std::string::npos) << library.problem;
    }
}

} // namespace
