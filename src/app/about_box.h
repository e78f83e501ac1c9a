// The about box: the borderless box with the program's name, version and purpose. The program
// shows it as a splash at start-up (closing by itself after 1500 ms) and from Help/About
// (staying until clicked); a click on any part of it closes it.
#pragma once

#include <QDialog>
#include <QTimer>

class QFrame;
class QLabel;

namespace app {

class AboutBox : public QDialog {
public:
    static constexpr int kWidth = 404;
    static constexpr int kHeight = 291;
    static constexpr int kSplashMilliseconds = 1500;

    explicit AboutBox(QWidget* owner);

    // Starts the splash timer so the box closes by itself: the splash. Without it the box stays.
    void StartSplashTimer();
    QTimer& SplashTimer() { return splash_timer_; }
    QFrame* RaisedPanel() const { return raised_panel_; }

    // Closes the box; every part of it sends its clicks here.
    void Dismiss();
    void SplashTimeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanel();
    QLabel* AddLabel(const QString& text, int pixels, int top, int height);

    QFrame* raised_panel_ = nullptr;
    QTimer splash_timer_;
};

} // namespace app
