// The main window's status bar. Three fixed-width panels (the hint and progress
// texts, the record count, the current row) or, in the text view, one simple panel for hints.
#pragma once

#include <QStatusBar>

#include <array>

class QLabel;

namespace app {

class StatusPanels : public QStatusBar {
public:
    static constexpr int kHeight = 25;
    static constexpr std::array<int, 3> kPanelWidths = {340, 105, 120};

    explicit StatusPanels(QWidget* parent);

    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    QLabel* Panel(int panel) const { return panels_[static_cast<std::size_t>(panel)]; }

    // One simple panel in place of the three.
    void SetSimplePanel(bool simple);
    bool SimplePanel() const { return simple_; }
    void SetSimpleText(const QString& text);
    QString SimpleText() const;

private:
    std::array<QLabel*, 3> panels_{};
    QLabel* simple_panel_ = nullptr;
    bool simple_ = false;
};

} // namespace app
