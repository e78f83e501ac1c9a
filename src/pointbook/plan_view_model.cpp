// The plan view's model: loading the points, the view's transform, the spatial index and the
// label placement.
#include "pointbook/plan_view_model.h"

#include "common/number.h"
#include "common/text.h"
#include "pointbook/point_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pointbook {
namespace {

// Label boxes are checked against an occupancy map of cells this many pixels wide.
constexpr double kOccupancyCell = 2;
// Half the size of a point's mark, which labels keep clear of.
constexpr double kMarkHalf = 3;
// Space between a point and its label: its own mark plus a cell, so the label never reads as
// colliding with the point it names.
constexpr double kLabelGap = kMarkHalf + 2 * kOccupancyCell;

bool HasText(std::string_view cell) {
    return !common::Trim(cell).empty();
}

double Span(double low, double high) {
    return high - low;
}

// Cells along one side of the index for an extent of `cells` cell sizes (an infinite extent,
// from coordinates near the limits of a double, gets one cell).
int CellCount(double cells) {
    return std::isfinite(cells) ? int(std::min(cells, 1e6)) + 1 : 1;
}

// The cell an offset of `cells` cell sizes falls in, clamped into 0..count-1 before any
// conversion, so far-off or infinite offsets stay defined.
int ClampedCell(double cells, int count) {
    if (!(cells >= 0))
        return 0;
    return int(std::min(std::floor(cells), double(count - 1)));
}

} // namespace

bool ReadPlanCoordinate(std::string_view text, double& value) {
    const std::string_view trimmed = common::Trim(text);
    if (trimmed.empty())
        return false;
    const common::ParsedNumber number = common::ParseNumberPrefix(trimmed);
    if (number.length != trimmed.size() || !std::isfinite(number.value))
        return false;
    value = number.value;
    return true;
}

Pixel PlanTransform::ToPixel(double e, double n) const {
    return {(e - centre_e) * scale + width / 2.0, height / 2.0 - (n - centre_n) * scale};
}

Pixel PlanTransform::ToGround(double x, double y) const {
    return {centre_e + (x - width / 2.0) / scale, centre_n - (y - height / 2.0) / scale};
}

// ---- Loading ----

void PlanViewModel::LoadFromTable(const PointTable& table) {
    points_.clear();
    not_drawn_.clear();
    for (int row = 1; row < table.RowCount(); ++row) {
        const PointRow& cells = *table.Row(row);
        const std::string& name = cells.cells[int(Column::coName)];
        const std::string& n_text = cells.cells[int(Column::coN)];
        const std::string& e_text = cells.cells[int(Column::coE)];
        if (!HasText(name) && !HasText(n_text) && !HasText(e_text))
            continue;
        double n = 0, e = 0;
        if (ReadPlanCoordinate(n_text, n) && ReadPlanCoordinate(e_text, e)) {
            points_.push_back({e, n, row, std::string(common::Trim(name)),
                               std::string(common::Trim(cells.cells[int(Column::coCode)]))});
        } else {
            not_drawn_.push_back({row, std::string(common::Trim(name))});
        }
    }
    FinishLoading();
}

void PlanViewModel::LoadFromLines(const std::vector<std::string>& lines) {
    points_.clear();
    not_drawn_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double n = 0, e = 0;
        if (ReadPlanCoordinate(GetPointN(lines[i]), n) &&
            ReadPlanCoordinate(GetPointE(lines[i]), e))
            points_.push_back({e, n, int(i) + 1, GetPointName(lines[i]), GetPointCode(lines[i])});
    }
    FinishLoading();
}

void PlanViewModel::FinishLoading() {
    bounds_ = GroundBounds{};
    for (const PlanPoint& point : points_) {
        if (bounds_.empty) {
            bounds_ = {point.e, point.n, point.e, point.n, false};
            continue;
        }
        bounds_.min_e = std::min(bounds_.min_e, point.e);
        bounds_.max_e = std::max(bounds_.max_e, point.e);
        bounds_.min_n = std::min(bounds_.min_n, point.n);
        bounds_.max_n = std::max(bounds_.max_n, point.n);
    }
    point_of_row_.clear();
    if (!points_.empty()) {
        point_of_row_.assign(std::size_t(points_.back().row) + 1, -1);
        for (std::size_t i = 0; i < points_.size(); ++i)
            point_of_row_[std::size_t(points_[i].row)] = int(i);
    }
    BuildIndex();
}

int PlanViewModel::PointOfRow(int row) const {
    if (row < 0 || std::size_t(row) >= point_of_row_.size())
        return -1;
    return point_of_row_[std::size_t(row)];
}

// ---- The spatial index ----

void PlanViewModel::BuildIndex() {
    cell_start_.clear();
    cell_points_.clear();
    index_columns_ = index_rows_ = 0;
    if (points_.empty())
        return;
    // About two points per cell for an even spread; the larger extent decides, so points on one
    // line still spread over many cells.
    const double extent =
        std::max(Span(bounds_.min_e, bounds_.max_e), Span(bounds_.min_n, bounds_.max_n));
    const double cells_across = std::max(1.0, std::ceil(std::sqrt(points_.size() / 2.0)));
    cell_size_ = extent > 0 && std::isfinite(extent) ? extent / cells_across : 1;
    index_columns_ = CellCount(Span(bounds_.min_e, bounds_.max_e) / cell_size_);
    index_rows_ = CellCount(Span(bounds_.min_n, bounds_.max_n) / cell_size_);

    const std::size_t cells = std::size_t(index_columns_) * std::size_t(index_rows_);
    cell_start_.assign(cells + 1, 0);
    std::vector<std::uint32_t> cell_of_point(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) {
        int column = 0, row = 0;
        cell_of_point[i] = std::uint32_t(CellOf(points_[i].e, points_[i].n, column, row));
        ++cell_start_[cell_of_point[i] + 1];
    }
    for (std::size_t cell = 0; cell < cells; ++cell)
        cell_start_[cell + 1] += cell_start_[cell];
    cell_points_.resize(points_.size());
    std::vector<std::uint32_t> next(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < points_.size(); ++i)
        cell_points_[next[cell_of_point[i]]++] = std::uint32_t(i);
}

int PlanViewModel::CellOf(double e, double n, int& column, int& row) const {
    column = ClampedCell((e - bounds_.min_e) / cell_size_, index_columns_);
    row = ClampedCell((n - bounds_.min_n) / cell_size_, index_rows_);
    return row * index_columns_ + column;
}

int PlanViewModel::HitTest(double x, double y) const {
    if (points_.empty())
        return -1;
    const Pixel ground = transform_.ToGround(x, y);
    const double reach = kHitRadius / transform_.scale;
    if (ground.x + reach < bounds_.min_e || ground.x - reach > bounds_.max_e ||
        ground.y + reach < bounds_.min_n || ground.y - reach > bounds_.max_n)
        return -1;
    int first_column = 0, first_row = 0, last_column = 0, last_row = 0;
    CellOf(ground.x - reach, ground.y - reach, first_column, first_row);
    CellOf(ground.x + reach, ground.y + reach, last_column, last_row);

    int best = -1;
    double best_distance = kHitRadius * kHitRadius;
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            const std::size_t cell = std::size_t(row) * std::size_t(index_columns_) + column;
            for (std::uint32_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) {
                const PlanPoint& point = points_[cell_points_[k]];
                const Pixel pixel = transform_.ToPixel(point.e, point.n);
                const double distance =
                    (pixel.x - x) * (pixel.x - x) + (pixel.y - y) * (pixel.y - y);
                if (distance <= best_distance) {
                    best_distance = distance;
                    best = int(cell_points_[k]);
                }
            }
        }
    }
    return best;
}

// ---- The view ----

void PlanViewModel::SetViewport(int width, int height) {
    transform_.width = std::max(1, width);
    transform_.height = std::max(1, height);
}

void PlanViewModel::FitAll() {
    if (bounds_.empty) {
        transform_.centre_e = transform_.centre_n = 0;
        transform_.scale = kSinglePointScale;
        return;
    }
    // Halves first: the sum of coordinates near the limits of a double would overflow.
    transform_.centre_e = bounds_.min_e / 2 + bounds_.max_e / 2;
    transform_.centre_n = bounds_.min_n / 2 + bounds_.max_n / 2;
    const double room_x = std::max(1.0, transform_.width - 2 * kFitMargin);
    const double room_y = std::max(1.0, transform_.height - 2 * kFitMargin);
    const double span_e = Span(bounds_.min_e, bounds_.max_e);
    const double span_n = Span(bounds_.min_n, bounds_.max_n);
    double scale = std::numeric_limits<double>::infinity();
    if (span_e > 0)
        scale = std::min(scale, room_x / span_e);
    if (span_n > 0)
        scale = std::min(scale, room_y / span_n);
    if (!std::isfinite(scale))
        scale = kSinglePointScale;
    transform_.scale = std::clamp(scale, kMinScale, kMaxScale);
}

void PlanViewModel::ZoomAbout(double factor, double x, double y) {
    const Pixel anchor = transform_.ToGround(x, y);
    transform_.scale = std::clamp(transform_.scale * factor, kMinScale, kMaxScale);
    // Put the anchor back under (x, y).
    transform_.centre_e = anchor.x - (x - transform_.width / 2.0) / transform_.scale;
    transform_.centre_n = anchor.y + (y - transform_.height / 2.0) / transform_.scale;
}

void PlanViewModel::Pan(double dx, double dy) {
    transform_.centre_e -= dx / transform_.scale;
    transform_.centre_n += dy / transform_.scale;
}

bool PlanViewModel::InView(int point) const {
    if (point < 0 || std::size_t(point) >= points_.size())
        return false;
    const Pixel pixel = transform_.ToPixel(points_[point].e, points_[point].n);
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x <= transform_.width &&
           pixel.y <= transform_.height;
}

bool PlanViewModel::BringIntoView(int point) {
    if (point < 0 || std::size_t(point) >= points_.size() || InView(point))
        return false;
    transform_.centre_e = points_[point].e;
    transform_.centre_n = points_[point].n;
    return true;
}

ScaleBar PlanViewModel::ChooseScaleBar(double max_pixels) const {
    const double max_metres = max_pixels / transform_.scale;
    double power = std::pow(10.0, std::floor(std::log10(max_metres)));
    for (;;) {
        for (double step : {5.0, 2.0, 1.0}) {
            if (step * power <= max_metres)
                return {step * power, step * power * transform_.scale};
        }
        power /= 10; // only reached through rounding at an exact power of ten
    }
}

// ---- Labels ----

namespace {

// Occupied cells of the viewport, one bit per kOccupancyCell-pixel square.
class OccupancyMap {
public:
    OccupancyMap(int width, int height)
        : columns_(int(std::ceil(width / kOccupancyCell)) + 1),
          rows_(int(std::ceil(height / kOccupancyCell)) + 1),
          cells_(std::size_t(columns_) * std::size_t(rows_), false) {}

    bool Free(double x, double y, double width, double height) const {
        int c0, r0, c1, r1;
        if (!Cells(x, y, width, height, c0, r0, c1, r1))
            return false;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (cells_[std::size_t(r) * std::size_t(columns_) + c])
                    return false;
        return true;
    }

    void Mark(double x, double y, double width, double height) {
        int c0, r0, c1, r1;
        Cells(std::max(0.0, x), std::max(0.0, y), width, height, c0, r0, c1, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells_[std::size_t(r) * std::size_t(columns_) + c] = true;
    }

private:
    bool Cells(double x, double y, double width, double height, int& c0, int& r0, int& c1,
               int& r1) const {
        c0 = int(x / kOccupancyCell);
        r0 = int(y / kOccupancyCell);
        c1 = std::min(columns_ - 1, int((x + width) / kOccupancyCell));
        r1 = std::min(rows_ - 1, int((y + height) / kOccupancyCell));
        return x >= 0 && y >= 0 && c0 <= c1 && r0 <= r1;
    }

    int columns_;
    int rows_;
    std::vector<bool> cells_;
};

} // namespace

std::vector<PlacedLabel> PlanViewModel::PlaceLabels(const LabelMetrics& metrics, int first) const {
    std::vector<PlacedLabel> labels;
    const double width = transform_.width;
    const double height = transform_.height;
    OccupancyMap occupied(transform_.width, transform_.height);

    std::vector<int> visible;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const Pixel pixel = transform_.ToPixel(points_[i].e, points_[i].n);
        if (pixel.x < 0 || pixel.y < 0 || pixel.x > width || pixel.y > height)
            continue;
        visible.push_back(int(i));
        occupied.Mark(pixel.x - kMarkHalf, pixel.y - kMarkHalf, 2 * kMarkHalf, 2 * kMarkHalf);
    }
    if (first >= 0 && InView(first)) {
        const auto found = std::find(visible.begin(), visible.end(), first);
        std::rotate(visible.begin(), found, found + 1);
    }

    // Names go in the occupancy map after every mark is in it, so a name never hides a point.
    for (int index : visible) {
        const PlanPoint& point = points_[std::size_t(index)];
        if (point.name.empty())
            continue;
        const Pixel pixel = transform_.ToPixel(point.e, point.n);
        const double label_width = double(point.name.size()) * metrics.byte_width;
        const double label_height = metrics.height;
        const double right = pixel.x + kLabelGap;
        const double left = pixel.x - kLabelGap - label_width;
        const double above = pixel.y - kLabelGap - label_height;
        const double below = pixel.y + kLabelGap;
        const Pixel places[] = {{right, above}, {right, below}, {left, above}, {left, below}};
        for (const Pixel& place : places) {
            if (place.x + label_width > width || place.y + label_height > height)
                continue;
            if (!occupied.Free(place.x, place.y, label_width, label_height))
                continue;
            occupied.Mark(place.x, place.y, label_width, label_height);
            labels.push_back({index, place.x, place.y, label_width, label_height});
            break;
        }
    }
    return labels;
}

std::size_t PlanViewModel::MemoryBytes() const {
    std::size_t bytes =
        points_.capacity() * sizeof(PlanPoint) + not_drawn_.capacity() * sizeof(NotDrawnPoint) +
        point_of_row_.capacity() * sizeof(int) + cell_start_.capacity() * sizeof(std::uint32_t) +
        cell_points_.capacity() * sizeof(std::uint32_t);
    // Names and codes longer than the strings' own buffer live on the heap.
    for (const PlanPoint& point : points_) {
        if (point.name.capacity() > std::string().capacity())
            bytes += point.name.capacity() + 1;
        if (point.code.capacity() > std::string().capacity())
            bytes += point.code.capacity() + 1;
    }
    for (const NotDrawnPoint& point : not_drawn_) {
        if (point.name.capacity() > std::string().capacity())
            bytes += point.name.capacity() + 1;
    }
    return bytes;
}

} // namespace pointbook
