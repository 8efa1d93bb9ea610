#pragma once

#include <QImage>
#include <QWidget>

namespace cascalux::ui {

// A QR code of a text (libqrencode, error correction M), drawn dark on light whatever the
// theme, with its quiet zone of four light modules, each module kModulePixels wide: about
// 250 pixels for an address, which a phone reads from an arm's length away. Named "qrCode".
class QrCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kQuietModules = 4;
    static constexpr int kModulePixels = 7;

    explicit QrCodeView(const QString& text, QWidget* parent = nullptr);

    // One pixel per module, quiet zone included; null when the text could not be encoded.
    const QImage& modules() const { return modules_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage modules_;
};

} // namespace cascalux::ui
