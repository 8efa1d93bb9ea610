/*
 * Renders a Lottie file with rlottie into images and paints them in turn. The timer drives
 * advance(), which steps the frame number and asks for a repaint; paintEvent then gets the image
 * from frame(), which renders it or returns the kept one. When loading fails, animation_ stays
 * null and frames_ empty, and the other methods take that as nothing to show.
 */
#include "app/ui/lottie_view.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <rlottie.h>

namespace cascalux::ui {

LottieView::LottieView(const QString& filePath, QWidget* parent)
    : QWidget(parent)
    , filePath_(filePath) {
    setObjectName(QStringLiteral("lottieView"));
    // The model cache of rlottie is left out: each view keeps its own frames.
    animation_ = rlottie::Animation::loadFromFile(filePath.toStdString(), false);
    // Written as a negated comparison so that a NaN frame rate is refused too, before it is used
    // as a divisor.
    if (animation_ == nullptr || animation_->totalFrame() == 0 || !(animation_->frameRate() > 0)) {
        animation_.reset();
        return;
    }
    frames_.resize(animation_->totalFrame());
    const auto period = std::chrono::duration<double, std::milli>(1000.0 / frameRate());
    // The interval is in whole milliseconds: 60 frames per second gives 16.67, rounded to 17.
    timer_.setInterval(std::chrono::round<std::chrono::milliseconds>(period));
    connect(&timer_, &QTimer::timeout, this, &LottieView::advance);
}

LottieView::~LottieView() = default;

double LottieView::frameRate() const {
    return animation_ ? animation_->frameRate() : 0.0;
}

QSize LottieView::sizeHint() const {
    return {kBoxSize, kBoxSize};
}

QRect LottieView::fittedRect() const {
    if (!animation_) {
        return {};
    }
    size_t width = 0;
    size_t height = 0;
    animation_->size(width, height);
    if (width == 0 || height == 0) {
        return {};
    }
    QSize fitted(static_cast<int>(width), static_cast<int>(height));
    // An animation of 200 x 100 in a 300 x 300 widget becomes 300 x 150, which is then centred.
    fitted.scale(size(), Qt::KeepAspectRatio);
    QRect area(QPoint(), fitted);
    area.moveCenter(rect().center());
    return area;
}

QImage LottieView::frame(int index) {
    if (!animation_ || index < 0 || index >= frameCount()) {
        return {};
    }
    const qreal ratio = devicePixelRatioF();
    // Frames are kept in device pixels: a fitted area of 300 x 150 at a ratio of 2 is rendered at
    // 600 x 300.
    const QSize pixels = (QSizeF(fittedRect().size()) * ratio).toSize();
    if (pixels.isEmpty()) {
        return {};
    }
    // The widget was resized (or moved to a screen of another scale) since the frames were kept.
    if (pixels != framesSize_) {
        std::fill(frames_.begin(), frames_.end(), QImage());
        framesSize_ = pixels;
    }
    QImage& kept = frames_.at(static_cast<size_t>(index));
    if (!kept.isNull()) {
        return kept;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // rlottie draws straight into the image's own buffer, so the image must outlive the renderSync
    // call.
    rlottie::Surface surface(
        reinterpret_cast<uint32_t*>(image.bits()), static_cast<size_t>(image.width()),
        static_cast<size_t>(image.height()), static_cast<size_t>(image.bytesPerLine()));
    animation_->renderSync(static_cast<size_t>(index), surface);
    // Makes drawImage paint the image at its logical size instead of its pixel size.
    image.setDevicePixelRatio(ratio);
    kept = image;
    return kept;
}

void LottieView::paintEvent(QPaintEvent* /*event*/) {
    const QImage image = frame(current_);
    if (image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(fittedRect().topLeft(), image);
}

void LottieView::showEvent(QShowEvent* event) {
    if (animation_) {
        timer_.start();
    }
    QWidget::showEvent(event);
}

void LottieView::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void LottieView::advance() {
    // The timer starts only with a loaded animation, which has at least one frame, so the
    // remainder never divides by zero.
    current_ = (current_ + 1) % frameCount();
    update();
}

} // namespace cascalux::ui
