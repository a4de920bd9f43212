// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QImage;

namespace modal {

// Where the copy commands put their images. An interface, so that tests can stand in a
// clipboard that refuses.
class ClipboardTarget {
  public:
    virtual ~ClipboardTarget() = default;
    // Replaces the clipboard's contents with `image`; false when the clipboard could
    // not be taken over.
    virtual bool setImage(const QImage& image) = 0;
};

// The desktop's clipboard (QGuiApplication::clipboard()).
class SystemClipboard : public ClipboardTarget {
  public:
    bool setImage(const QImage& image) override;
};

}  // namespace modal
