#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace rlottie {
class Animation;
} // namespace rlottie

namespace cascalux::ui {

// Plays a Lottie animation file in a loop at the animation's own frame rate, scaled to fit the
// widget and centred. Each frame is rendered once at the widget's size and kept; a new size
// drops the kept frames. The frame timer runs only while the widget is visible, and goes with
// the widget. A file that is missing or cannot be read leaves the widget empty.
class LottieView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBoxSize = 300;

    explicit LottieView(const QString& filePath, QWidget* parent = nullptr);
    ~LottieView() override;

    const QString& filePath() const { return filePath_; }
    bool isLoaded() const { return animation_ != nullptr; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    // The animation's frames per second (0 when nothing is loaded).
    double frameRate() const;
    int currentFrame() const { return current_; }
    bool isPlaying() const { return timer_.isActive(); }

    // The frame as painted at the widget's present size: rendered on first use, then kept.
    // A null image when nothing is loaded or the widget has no area.
    QImage frame(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The animation's area inside the widget: its own proportions, as large as fits.
    QRect fittedRect() const;
    void advance();

    QString filePath_;
    std::unique_ptr<rlottie::Animation> animation_;
    QTimer timer_;
    // One per frame of the animation; null until rendered at framesSize_.
    std::vector<QImage> frames_;
    QSize framesSize_;
    int current_ = 0;
};

} // namespace cascalux::ui
