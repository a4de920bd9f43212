#pragma once

class QValueAxis;

namespace modal {

// Makes a value axis follow the data plotted against it. Qt Charts axes keep their
// range by themselves; this one is widened to rounded limits only when a value falls
// outside the shown range, so that a growing curve rescales the axis a few times, not
// at every point.
class FollowingAxis {
  public:
    explicit FollowingAxis(QValueAxis* axis);

    // Forgets the data: the next values set the range afresh (the shown range stays
    // until then).
    void reset();
    // Notes a value that is about to be plotted.
    void include(double value);
    // Widens the axis when a noted value lies outside its range.
    void apply();

    QValueAxis* axis() const { return axis_; }

  private:
    QValueAxis* axis_;
    bool hasData_ = false;
    bool fitted_ = false;  // the range was set from the data since the last reset
    double low_ = 0;
    double high_ = 0;
};

}  // namespace modal
