// SDR observations reduced to points, checked against the survey they were made from: the
// test places stations, a backsight and targets at known coordinates, computes the circle
// readings, vertical angles and slope distances forward (in each layout, angle unit, vertical
// angle zero, length unit and coordinate order the header and instrument record can declare),
// writes them as an SDR file and reads the points back within a millimetre.
#include "exchange/import_file.h"

#include "case_name.h"
#include "pointbook/point_line.h"
#include "support/format_lookups.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using exchange_testing::CaseName;
using pointbook::NoticeKind;
using testing_support::TempDir;
using testing_support::WriteBytes;

struct Place {
    const char* name;
    double north, east, height;
};

struct StationSetup {
    Place station;
    double instrument_height;
    double backsight_reading; // the circle's reading on the backsight, in degrees
    struct Shot {
        Place target;
        double target_height;
    };
    std::vector<Shot> shots;
};

const Place kBacksight{"BS1", 5100.0, 2050.0, 12.0};
const std::vector<StationSetup> kSurvey = {
    {{"S1", 5000.0, 2000.0, 10.0},
     1.55,
     37.25,
     {{{"T1", 5030.123, 2040.456, 11.234}, 1.8},
      {{"T2", 4971.5, 1966.25, 8.75}, 1.8},
      {{"T3", 4990.0, 2075.0, 14.5}, 2.1}}},
    {{"S2", 4990.0, 2075.0, 14.5},
     1.42,
     301.5,
     {{{"T4", 5012.34, 2061.2, 13.0}, 1.3}, {{"T5", 4950.0, 2080.0, 16.25}, 1.3}}},
};

struct LayoutCase {
    const char* what;
    bool sdr33;
    bool gons;
    bool feet;
    bool from_horizon;
    bool east_first;
};
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.what;
}

// A number in a fixed field: as many decimals as the width holds, padded with blanks.
std::string Number(double value, std::size_t width) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", value);
    std::string field(text);
    field.resize(width, ' ');
    return field;
}

std::string Id(const char* name, std::size_t width) {
    std::string id(name);
    return std::string(width - id.size(), ' ') + id;
}

class SdrFile {
public:
    explicit SdrFile(const LayoutCase& c)
        : c_(c), id_width_(c.sdr33 ? 16 : 4), value_width_(c.sdr33 ? 16 : 10) {
        std::string header = c.sdr33 ? "00NMSDR33 V04-04.02     " : "00NMSDR20V03-05     0000";
        header += "01-Jan-24 00:00 ";
        header += c.gons ? '2' : '1';
        header += c.feet ? '2' : '1';
        header += "11";
        header += c.east_first ? '2' : '1';
        header += '1';
        Add(header);
        std::string instrument = "01KI1" + std::string(16, ' ') + "000000" + std::string(16, ' ') +
                                 "000000" + "1" + (c.from_horizon ? "2" : "1");
        Add(instrument + "0.000     0.000     0.000     ");
    }

    void Add(const std::string& record) { text_ += record + "\r\n"; }

    std::string Length(double metres) const {
        return Number(c_.feet ? metres / 0.3048 : metres, value_width_);
    }
    std::string Angle(double radians) const {
        return Number(radians * (c_.gons ? 200.0 : 180.0) / std::numbers::pi, value_width_);
    }
    std::string Id(const char* name) const { return ::Id(name, id_width_); }
    std::string Coordinates(const Place& place) const {
        return c_.east_first ? Length(place.east) + Length(place.north) + Length(place.height)
                             : Length(place.north) + Length(place.east) + Length(place.height);
    }
    const std::string& Text() const { return text_; }

private:
    const LayoutCase& c_;
    std::size_t id_width_, value_width_;
    std::string text_;
};

double AzimuthTo(const Place& from, const Place& to) {
    return std::atan2(to.east - from.east, to.north - from.north);
}

double Degrees(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The circle reading in [0, 2 pi) of a direction, for a circle whose zero points at `zero`.
double Reading(double azimuth, double zero) {
    const double full = 2 * std::numbers::pi;
    return std::fmod(std::fmod(azimuth - zero, full) + full, full);
}

std::string SurveyFile(const LayoutCase& c) {
    SdrFile file(c);
    file.Add("08KI" + file.Id(kBacksight.name) + file.Coordinates(kBacksight) + "CP");
    for (const StationSetup& setup : kSurvey) {
        const Place& station = setup.station;
        file.Add("02TP" + file.Id(station.name) + file.Coordinates(station) +
                 file.Length(setup.instrument_height) + "STN");
        const double backsight_azimuth = AzimuthTo(station, kBacksight);
        const double zero = backsight_azimuth - Degrees(setup.backsight_reading);
        file.Add("07TP" + file.Id(station.name) + file.Id(kBacksight.name) +
                 file.Angle(Reading(backsight_azimuth, 0.0)) +
                 file.Angle(Degrees(setup.backsight_reading)));
        double target_height = -1;
        for (const StationSetup::Shot& shot : setup.shots) {
            if (shot.target_height != target_height)
                file.Add("03NM" + file.Length(shot.target_height));
            target_height = shot.target_height;
            const Place& target = shot.target;
            const double horizontal =
                std::hypot(target.east - station.east, target.north - station.north);
            const double rise =
                (target.height + shot.target_height) - (station.height + setup.instrument_height);
            const double zenith = std::atan2(horizontal, rise);
            const double vertical = c.from_horizon ? std::numbers::pi / 2 - zenith : zenith;
            file.Add("09F1" + file.Id(station.name) + file.Id(target.name) +
                     file.Length(std::hypot(horizontal, rise)) + file.Angle(vertical) +
                     file.Angle(Reading(AzimuthTo(station, target), zero)) + "TOPO");
        }
    }
    return file.Text();
}

class SdrObservations : public testing::TestWithParam<LayoutCase> {};

TEST_P(SdrObservations, ReduceToThePointsTheyWereMeasuredTo) {
    TempDir folder;
    WriteBytes(folder / "survey.sdr", SurveyFile(GetParam()));
    const exchange::ImportResult read = exchange::ReadImportFile(
        folder / "survey.sdr", *testing_support::FindInstrumentFormat("sdr"), 15999);
    ASSERT_FALSE(read.error);

    std::vector<Place> expected = {kBacksight};
    for (const StationSetup& setup : kSurvey) {
        expected.push_back(setup.station);
        for (const StationSetup::Shot& shot : setup.shots)
            expected.push_back(shot.target);
    }
    ASSERT_EQ(read.point_lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& line = read.point_lines[i];
        const Place& place = expected[i];
        EXPECT_EQ(pointbook::GetPointName(line), place.name);
        EXPECT_NEAR(std::stod(pointbook::GetPointN(line)), place.north, 0.001) << place.name;
        EXPECT_NEAR(std::stod(pointbook::GetPointE(line)), place.east, 0.001) << place.name;
        EXPECT_NEAR(std::stod(pointbook::GetPointZ(line)), place.height, 0.001) << place.name;
    }
    EXPECT_EQ(read.notes.Of(NoticeKind::nkComputed).count, 5u);
    EXPECT_FALSE(read.notes.Any()) << "nothing but computed points";
}

const LayoutCase kLayoutCases[] = {
    {"sdr33_degrees_metres_zenith_north_first", true, false, false, false, false},
    {"sdr33_gons_feet_horizon_east_first", true, true, true, true, true},
    {"sdr2x_degrees_metres_zenith_north_first", false, false, false, false, false},
    {"sdr2x_gons_feet_horizon_east_first", false, true, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Layouts, SdrObservations, testing::ValuesIn(kLayoutCases),
                         CaseName<LayoutCase>);

} // namespace
