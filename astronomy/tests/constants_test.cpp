// The physical and astronomical constants of the procedures against their published
// values, the relations the derived ones keep, and the per-thread slots that hold them.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"
#include "request_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace vel::astro {
namespace {

using namespace request_support;

// ---- constants -----------------------------------------------------------------------------------

// Each constant against its published value: the exact ones of the SI (c, h, k, e, the
// molar gas constant N_A k) and of the IAU (the astronomical unit, the Julian year, the
// nominal solar values of Resolution B3 and the bolometric zero point of B2) to the bit;
// CODATA 2022's measured G, m_e, m_p, eps0 and mu0 as published; the hydrogen ionization
// energy of NIST's atomic spectra database; and the values that follow from them (the
// parsec, the light-year, sigma, the solar mass GM/G, the irradiance of L0 at 10 pc, the
// zero of J1) from mpmath at 50 digits: each the double nearest to its published or exact
// value, but for sigma and f0, whose relations evaluated in doubles (as the procedures form
// them) land within two units in the last place of it.
TEST(Constants, AgreeWithTheirPublishedValues) {
    struct Row {
        const char* name;
        PyResult (*get)();
        double published;
        double tolerance;  // relative; 0: exactly the double nearest to the published value
    };
    constexpr double derived = 4.5e-16;  // two units in the last place
    const Row rows[] = {
        {"c", get_c_light, 299792458.0, 0},
        {"h", get_h_planck, 6.62607015e-34, 0},
        {"k", get_k_b, 1.380649e-23, 0},
        {"e", get_e_charge, 1.602176634e-19, 0},
        {"R = N_A k", get_r_gas, 8.31446261815324, 0},
        {"G", get_g_newton, 6.6743e-11, 0},
        {"m_e", get_m_e, 9.1093837139e-31, 0},
        {"m_p", get_m_p, 1.67262192595e-27, 0},
        {"eps0", get_eps0, 8.8541878188e-12, 0},
        {"mu0", get_mu0, 1.25663706127e-6, 0},
        {"au", get_au, 149597870700.0, 0},
        {"Julian year", get_year, 31557600.0, 0},
        {"1e9 Julian years", get_gyr, 3.15576e16, 0},
        {"L_sun", get_l_sun, 3.828e26, 0},
        {"R_sun", get_r_sun, 695700000.0, 0},
        {"L0", get_l0, 3.0128e28, 0},
        {"chi_H = 13.598434599702 eV", get_chi_h, 2.1787094174619688e-18, 0},
        {"pc", get_pc, 3.0856775814913673e16, 0},
        {"Mpc", get_mpc, 3.0856775814913673e22, 0},
        {"light-year", get_ly, 9.4607304725808e15, 0},
        {"degree", get_deg, 0.017453292519943296, 0},
        {"arcsecond", get_arcsec, 4.8481368110953599e-6, 0},
        {"sigma", get_sigma_sb, 5.6703744191844295e-8, derived},
        {"M_sun = 1.3271244e20 / G", get_m_sun, 1.9884098706980509e30, 0},
        {"f0 = L0 / (4 pi (10 pc)^2)", get_f0, 2.5180210026334002e-8, derived},
        {"first zero of J1", get_j11, 3.8317059702075123, 0},
    };
    for (const Row& row : rows) {
        const double ours = as_double(row.get());
        if (row.tolerance == 0)
            EXPECT_EQ(ours, row.published) << row.name;
        else
            EXPECT_LE(relative(ours, row.published), row.tolerance) << row.name << ": " << exact(ours);
    }
}

// Where a constant follows from others, its double is what the relation gives evaluated in
// doubles, so that two procedures forming it either way agree to the bit.
TEST(Constants, DerivedValuesAreExactlyTheirRelations) {
    const double c = as_double(get_c_light()), k = as_double(get_k_b()), h = as_double(get_h_planck());
    const double pc = as_double(get_pc());
    EXPECT_EQ(pc, as_double(get_au()) * 648000 / pi);
    EXPECT_EQ(as_double(get_mpc()), pc * 1e6);
    EXPECT_EQ(as_double(get_gyr()), 1e9 * as_double(get_year()));
    EXPECT_EQ(as_double(get_ly()), c * 365.25 * 86400);
    EXPECT_EQ(as_double(get_year()), 365.25 * 86400);
    EXPECT_EQ(as_double(get_deg()), pi / 180);
    EXPECT_EQ(as_double(get_arcsec()), pi / 648000);
    EXPECT_EQ(as_double(get_sigma_sb()),
              2 * std::pow(pi, 5) * std::pow(k, 4) / (15 * std::pow(h, 3) * std::pow(c, 2)));
    EXPECT_EQ(as_double(get_m_sun()), 1.3271244e20 / as_double(get_g_newton()));
    EXPECT_EQ(as_double(get_f0()), as_double(get_l0()) / (4 * pi * std::pow(10 * pc, 2)));
}

TEST(Constants, TablesHoldTheirEntriesInOrder) {
    PyResult days = get_month_days();
    ASSERT_TRUE(days && days->is(Tag::List));
    std::vector<std::int64_t> counts;
    for (const PyValue& v : days->as_seq().items) counts.push_back(v.as_int());
    EXPECT_EQ(counts, (std::vector<std::int64_t>{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}));

    auto entries = [](const PyResult& r) {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& [k, v] : r->as_dict().entries) out.emplace_back(k.as_str(), v.as_float());
        return out;
    };
    EXPECT_EQ(entries(get_particles()), (std::vector<std::pair<std::string, double>>{
                                            {"electron", as_double(get_m_e())}, {"proton", as_double(get_m_p())}}));
    EXPECT_EQ(entries(get_speed_conventions()), (std::vector<std::pair<std::string, double>>{
                                                    {"most_probable", 2.0}, {"rms", 3.0}, {"mean", 8 / pi}}));
    // Every read shares the one table of this thread.
    EXPECT_EQ(get_particles()->heap(), get_particles()->heap());
}

TEST(Constants, EachThreadBuildsItsOwnAndReleasesItAtExit) {
    double pc_there = 0.0;
    PyValue particles_there;
    std::thread([&] {
        pc_there = as_double(get_pc());
        particles_there = *get_particles();
    }).join();
    EXPECT_EQ(pc_there, as_double(get_pc()));
    // The thread's slot gave its reference up when the thread ended; ours is the last.
    EXPECT_EQ(particles_there.heap()->refs, 1u);
    EXPECT_NE(particles_there.heap(), get_particles()->heap());
}

TEST(ConstantSlots, GoFromFreshToAliveToDestroyed) {
    ConstantSlot slot{};
    auto make = [] { return new_str("value"); };
    EXPECT_EQ(slot.state, ConstantSlot::fresh);
    ConstantSlot* built = init_constant_slot(slot, make);
    ASSERT_EQ(built, &slot);
    EXPECT_EQ(slot.state, ConstantSlot::alive);
    EXPECT_EQ(init_constant_slot(slot, +[] { return new_str("other"); }), &slot);  // never rebuilt
    const PyValue held = *slot.stored();
    EXPECT_EQ(held.as_str(), "value");
    EXPECT_EQ(held.heap()->refs, 2u);
    drop_constant_slot(slot);
    EXPECT_EQ(slot.state, ConstantSlot::destroyed);
    EXPECT_EQ(held.heap()->refs, 1u);
    EXPECT_EQ(init_constant_slot(slot, make), nullptr);
}

}  // namespace
}  // namespace vel::astro
