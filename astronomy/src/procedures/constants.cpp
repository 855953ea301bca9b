// The physical and astronomical constants of the procedures, each in its own per-thread
// slot. Every value is written as the shortest decimal of the stored double; where a
// constant follows from others (the parsec from the astronomical unit, the
// Stefan-Boltzmann constant from h, k and c), the double is exactly what that relation
// gives when evaluated in doubles, which the tests confirm.
#include "procedures/helpers.hpp"

namespace vel::astro {

#define VEL_FLOAT_CONSTANT(name, value)                          \
    namespace {                                                  \
    PyValue make_##name() { return PyValue::from_float(value); } \
    }                                                            \
    VEL_ASTRO_DEFINE_CONSTANT(name, make_##name)

VEL_FLOAT_CONSTANT(pc, 3.085677581491367e16)          // parsec, m: au * 648000 / pi
VEL_FLOAT_CONSTANT(mpc, 3.085677581491367e22)         // megaparsec, m: pc * 1e6
VEL_FLOAT_CONSTANT(gyr, 3.15576e16)                   // 1e9 Julian years, s
VEL_FLOAT_CONSTANT(au, 149597870700.0)                // astronomical unit, m
VEL_FLOAT_CONSTANT(ly, 9460730472580800.0)            // light-year, m: c * 365.25 * 86400
VEL_FLOAT_CONSTANT(year, 31557600.0)                  // Julian year, s
VEL_FLOAT_CONSTANT(deg, 0.017453292519943295)         // one degree, rad
VEL_FLOAT_CONSTANT(arcsec, 4.84813681109536e-06)      // one arcsecond, rad
VEL_FLOAT_CONSTANT(c_light, 299792458.0)              // speed of light, m/s
VEL_FLOAT_CONSTANT(g_newton, 6.6743e-11)              // m^3 kg^-1 s^-2
VEL_FLOAT_CONSTANT(h_planck, 6.62607015e-34)          // J s
VEL_FLOAT_CONSTANT(k_b, 1.380649e-23)                 // J/K
VEL_FLOAT_CONSTANT(e_charge, 1.602176634e-19)         // C
VEL_FLOAT_CONSTANT(m_e, 9.1093837139e-31)             // electron mass, kg
VEL_FLOAT_CONSTANT(m_p, 1.67262192595e-27)            // proton mass, kg
VEL_FLOAT_CONSTANT(eps0, 8.8541878188e-12)            // F/m
VEL_FLOAT_CONSTANT(mu0, 1.25663706127e-06)            // N/A^2
VEL_FLOAT_CONSTANT(r_gas, 8.31446261815324)           // J mol^-1 K^-1
VEL_FLOAT_CONSTANT(sigma_sb, 5.6703744191844314e-08)  // W m^-2 K^-4
VEL_FLOAT_CONSTANT(m_sun, 1.988409870698051e30)       // solar mass, kg: 1.3271244e20 / G
VEL_FLOAT_CONSTANT(l_sun, 3.828e26)                   // solar luminosity, W
VEL_FLOAT_CONSTANT(r_sun, 695700000.0)                // solar radius, m
VEL_FLOAT_CONSTANT(l0, 3.0128e28)                     // zero point of absolute bolometric magnitudes, W
VEL_FLOAT_CONSTANT(f0, 2.5180210026334008e-08)        // its irradiance at 10 pc, W/m^2
VEL_FLOAT_CONSTANT(chi_h, 2.1787094174619686e-18)     // ionization energy of hydrogen, J
VEL_FLOAT_CONSTANT(j11, 3.8317059702075125)           // first positive zero of J1

#undef VEL_FLOAT_CONSTANT

}  // namespace vel::astro
