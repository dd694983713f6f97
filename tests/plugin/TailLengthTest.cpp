/*
 * Checks TailLength::seconds against a fixed base setup that has two enabled lanes, a driver loop
 * and a phaser. The base is measured once. Each case then copies it, applies a single change and
 * compares the new tail with the base. A case expects either an exact value (zero or infinity) or
 * only a direction, so the test never pins the formula's numbers.
 */
#include <gtest/gtest.h>

#include "TailLength.h"

#include <cmath>
#include <limits>

// The tail worked out from plain settings: no wet signal gives none, a loop at 100 % gives an
// infinite one (a switched-off lane's loop does not count), and everything else a finite one that
// grows with each feedback and with the delays the loops go round.
TEST (TailLength, EdgesAndWhatMakesItLonger)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    // mixPercent, outputGainDb and phaserCentreHz keep the defaults of Settings, so the cases that
    // set them are compared against those defaults.
    TailLength::Settings base;
    base.sampleRate = 48000.0;
    base.driverDelayMs = 50.0;
    base.driverFeedbackPercent = 50.0;
    base.lanes = { TailLength::Lane { true, 20.0, 5.0, 40.0 }, TailLength::Lane { true, 30.0, 5.0, 40.0 } };
    base.phaserStages = 10;
    base.phaserFeedbackPercent = 25.0;
    const auto baseTail = TailLength::seconds (base);
    // A finite, positive base is required so that every "longer" or "shorter" case can actually
    // move in its direction.
    ASSERT_TRUE (std::isfinite (baseTail));
    ASSERT_GT (baseTail, 0.0);

    struct Case
    {
        const char* what;
        void (*change) (TailLength::Settings&);
        double expected; // < 0: longer than the base, NaN: shorter
    };

    // -1 can mark "longer" because no real tail is negative. NaN marks "shorter" and is detected
    // with isnan, since NaN compares unequal even to itself.
    constexpr auto longer = -1.0, shorter = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "mix 0", [] (TailLength::Settings& s) { s.mixPercent = 0.0; }, 0.0 },
        { "mix 0 with a driver at 100 %", [] (TailLength::Settings& s) { s.mixPercent = 0.0; s.driverFeedbackPercent = 100.0; }, 0.0 },
        { "driver at 100 %", [] (TailLength::Settings& s) { s.driverFeedbackPercent = 100.0; }, infinity },
        { "lane b at 100 %", [] (TailLength::Settings& s) { s.lanes[1].feedbackPercent = 100.0; }, infinity },
        { "lane b at 100 % but off", [] (TailLength::Settings& s) { s.lanes[1].feedbackPercent = 100.0; s.lanes[1].enabled = false; }, shorter },
        { "driver at 90 %", [] (TailLength::Settings& s) { s.driverFeedbackPercent = 90.0; }, longer },
        { "longer driver delay", [] (TailLength::Settings& s) { s.driverDelayMs = 100.0; }, longer },
        { "lane a at 90 %", [] (TailLength::Settings& s) { s.lanes[0].feedbackPercent = 90.0; }, longer },
        { "lane a's longest delay", [] (TailLength::Settings& s) { s.lanes[0].predelayMs = 500.0; s.lanes[0].depthMs = 24.0; }, longer },
        { "phaser at 50 % on a low corner", [] (TailLength::Settings& s) { s.phaserFeedbackPercent = 50.0; s.phaserCentreHz = 40.0; }, longer },
        { "output gain +24 dB", [] (TailLength::Settings& s) { s.outputGainDb = 24.0; }, longer },
        { "mix 10 %", [] (TailLength::Settings& s) { s.mixPercent = 10.0; }, shorter },
        { "every loop open", [] (TailLength::Settings& s)
          { s.driverFeedbackPercent = 0.0; s.lanes[0].feedbackPercent = 0.0; s.lanes[1].feedbackPercent = 0.0; s.phaserFeedbackPercent = 0.0; },
          shorter },
    };

    for (const auto& c : cases)
    {
        // A fresh copy per case keeps changes from accumulating across cases.
        auto settings = base;
        c.change (settings);
        const auto tail = TailLength::seconds (settings);

        // NaN has to be tested first: it fails "< 0.0", and EXPECT_EQ against NaN could never
        // pass. Infinity equals infinity, so EXPECT_EQ works for it.
        if (std::isnan (c.expected))
            EXPECT_LT (tail, baseTail) << c.what;
        else if (c.expected < 0.0)
            EXPECT_GT (tail, baseTail) << c.what;
        else
            EXPECT_EQ (tail, c.expected) << c.what;
    }
}
