#ifndef LEVELSCALE_H
#define LEVELSCALE_H

// The range of a level meter and how a level maps to the dark cover that hides
// the bar from the top.

class LevelScale
{
public:
    double getMinimum() const { return minimum; }
    double getMaximum() const { return maximum; }

    // A level held inside the range: above the maximum gives the maximum, else
    // below the minimum gives the minimum.
    double clamp(double level) const;

    // A new bound past the other one swaps them. Levels already stored are not
    // clamped again.
    void setMinimum(double value);
    void setMaximum(double value);

    // Height of the cover over a bar of the given height. A level stored before
    // the range moved may lie outside it; the cover still stays within the bar,
    // and a range of no width shows an empty bar.
    double coverHeight(double level, double barHeight) const;

private:
    double minimum = 0;
    double maximum = 100;
};

#endif // LEVELSCALE_H
