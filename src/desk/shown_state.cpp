// The window's title and status texts.
#include "desk/shown_state.h"

#include <algorithm>

namespace desk {
namespace {

// Holds the texts and the view that the window shows, and runs the added notices when they change.
// The setters here store the new value before they notify, so a notice that reads it back gets the
// new one. The count and row texts pass through the general panel setter, which stays silent when
// the text is the same.
constexpr const char* kCoordinateSuffix = "--全站仪坐标记录文件";
constexpr const char* kMeasurementSuffix = "--全站仪测量文件";
constexpr const char* kCurrentRowLabel = "当前行:";
constexpr const char* kTotalLabel = "总数:";
constexpr const char* kPointTotalLabel = "点号总数:";

} // namespace

ShownState::ShownState() : job_name_("Job1") {
    panels_[1] = kTotalLabel;
    panels_[2] = kCurrentRowLabel;
}

void ShownState::AddStateNotice(int id, std::function<void()> notice) {
    notices_.emplace_back(id, std::move(notice));
}

void ShownState::RemoveStateNotice(int id) {
    std::erase_if(notices_, [id](const auto& notice) { return notice.first == id; });
}

void ShownState::NotifyState() const {
    for (std::size_t k = 0; k < notices_.size(); ++k) {
        // A listener may leave its notice unset, and calling an empty std::function would throw.
        if (notices_[k].second)
            notices_[k].second();
    }
}

std::string ShownState::Title() const {
    switch (suffix_) {
    case TitleSuffix::tsCoordinate:
        return job_name_ + kCoordinateSuffix;
    case TitleSuffix::tsMeasurement:
        return job_name_ + kMeasurementSuffix;
    case TitleSuffix::tsNone:
        break;
    }
    return job_name_;
}

void ShownState::SetTitleSuffix(TitleSuffix suffix) {
    suffix_ = suffix;
    NotifyState();
}

void ShownState::SetView(View view) {
    view_ = view;
    NotifyState();
}

const std::string& ShownState::PanelText(int panel) const {
    // An index out of range gives the nearest panel: -1 reads panel 0 and 5 reads panel 2.
    return panels_[std::clamp(panel, 0, 2)];
}

void ShownState::SetPanelText(int panel, std::string text) {
    if (panels_[panel] == text)
        return;
    panels_[panel] = std::move(text);
    NotifyState();
}

void ShownState::SetCountText(CountLabel label, long long count) {
    SetPanelText(1, (label == CountLabel::clTotal ? kTotalLabel : kPointTotalLabel) +
                        std::to_string(count));
}

void ShownState::SetCurrentRowText(int row) {
    SetPanelText(2, kCurrentRowLabel + std::to_string(row));
}

void ShownState::ShowHint(std::string hint, bool coordinate_view) {
    // The caller's flag picks the place, not view_; the two texts are stored apart, so a hint for
    // one view does not overwrite the other's.
    if (coordinate_view) {
        SetPanelText(0, std::move(hint));
        return;
    }
    if (simple_text_ == hint)
        return;
    simple_text_ = std::move(hint);
    NotifyState();
}

} // namespace desk
