// The latitude arithmetic of one slide: each row's input and output latitude,
// the test that skips rows too close to a pole, each row's horizontal scale
// and the output width. The one place these numbers are worked out.
#pragma once

namespace orvane {

class SlidePlan {
public:
    // A width x height input whose top row as displayed (buffer row height - 1)
    // lies at latTop, whose bottom edge lies at latBottom, and whose top row
    // moves to outLatTop; all in degrees.
    SlidePlan(int width, int height, double latTop, double latBottom, double outLatTop);

    // False for a row closer to a pole than the latitude limit in the input or
    // the output; such a row stays background.
    bool Usable(int row) const;
    // cos(input latitude) / cos(output latitude) of a usable row.
    double Ratio(int row) const;
    // The rows Usable refuses, which stay background: what the slide leaves
    // empty near the poles.
    int RowsBeyondLimit() const;
    // The input width times the largest ratio of a usable row, truncated; -1
    // (a width Create refuses) when that is not a number or not a 32-bit integer.
    int OutputWidth() const;

private:
    double InputLatitude(int row) const;
    double OutputLatitude(int row) const;

    int m_width;
    int m_height;
    double m_topRad;
    double m_outTopRad;
    double m_step;
};

}  // namespace orvane
