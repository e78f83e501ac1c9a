// The three-panel status bar and its simple mode.
#include "app/status_panels.h"

#include "app/window_fonts.h"

#include <QLabel>

namespace app {
namespace {

QLabel* MakePanel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setIndent(2);
    return label;
}

} // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setFixedHeight(kHeight);
    setFont(SongFont(15));
    // The panels keep their widths and stand left to right; the bar adds no message of its own.
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    const char* names[] = {"Panel0", "Panel1", "Panel2"};
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = MakePanel(this, names[i]);
        // The last panel stretches into what is left, up to its width.
        addWidget(panels_[i], i + 1 == panels_.size() ? 1 : 0);
        panels_[i]->setFixedWidth(kPanelWidths[i]);
    }
    // The last panel gives way when the window is narrower than the three: the bar never
    // widens the window.
    panels_.back()->setMinimumWidth(0);
    panels_.back()->setMaximumWidth(kPanelWidths.back());
    panels_.back()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    simple_panel_ = MakePanel(this, "SimplePanel");
    addWidget(simple_panel_, 1);
    simple_panel_->hide();
}

void StatusPanels::SetPanelText(int panel, const QString& text) {
    QLabel* label = Panel(panel);
    if (label->text() != text)
        label->setText(text);
}

QString StatusPanels::PanelText(int panel) const {
    return Panel(panel)->text();
}

void StatusPanels::SetSimplePanel(bool simple) {
    if (simple == simple_)
        return;
    simple_ = simple;
    for (QLabel* panel : panels_)
        panel->setVisible(!simple);
    simple_panel_->setVisible(simple);
}

void StatusPanels::SetSimpleText(const QString& text) {
    if (simple_panel_->text() != text)
        simple_panel_->setText(text);
}

QString StatusPanels::SimpleText() const {
    return simple_panel_->text();
}

} // namespace app
