// A form holds each number whole, on the quantity it is said of: a change goes to the quantity
// it names and leaves a value stated of another in its place; a value taken back gives way to
// the one said after it; a time of day and a quoting ">" are no numbers; a number said aloud in
// groups of digits is one number. Each question is read as a person would write it and as the
// capability; its twin states the same values plainly.
#include "ask_support.hpp"

#include <string>

namespace vel::astro {
namespace {

struct Held {
    const char* question;
    const char* capability;
    const char* placed;  // "sym=value; ..." the form (or the answer) holds
    const char* outcome;
    const char* twin;    // the same values said plainly
    const char* twin_outcome = "SOLVED";
    // The numbers listed as not placed, "a, b", where the question leaves some so.
    const char* unplaced = nullptr;
};

const Held held[] = {
    // A change goes to the quantity it names.
    {"The wavelength is 550 nm. The aperture rose to 0.2 m. Rayleigh resolution?", "rayleigh_resolution",
     "D=0.2 m; lam=550 nm", "SOLVED", "The wavelength is 550 nm. The aperture is 0.2 m. Rayleigh resolution?"},
    {"The wavelength is 550 nm. The aperture was increased to 0.2 m. Rayleigh resolution?", "rayleigh_resolution",
     "D=0.2 m; lam=550 nm", "SOLVED", "The wavelength is 550 nm. The aperture is 0.2 m. Rayleigh resolution?"},
    {"The aperture is 0.2 m and the wavelength rose to 550 nm. Rayleigh resolution?", "rayleigh_resolution",
     "D=0.2 m; lam=550 nm", "SOLVED", "The aperture is 0.2 m and the wavelength is 550 nm. Rayleigh resolution?"},
    {"The star's declination is +20 deg. The observer's latitude changed to 52 deg. Culmination altitude?",
     "culmination_altitude", "dec=+20 deg; lat=52 deg", "SOLVED",
     "The star's declination is +20 deg. The observer's latitude is 52 deg. Culmination altitude?"},
    {"The star's radius is 0.8 Rsun. The planet's radius grew to 0.1 Rsun in the new fit. Transit depth?", "transit_depth",
     "Rp=0.1 Rsun; Rs=0.8 Rsun", "SOLVED", "The star's radius is 0.8 Rsun. The planet's radius is 0.1 Rsun. Transit depth?"},
    {"The star has temperature 5800 K and radius 1 Rsun. The orbit shrank to 0.05 au. Equilibrium temperature?",
     "planet_equilibrium_temperature", "R_star=1 Rsun; T_star=5800 K", "NEEDS_INPUT",
     "The star has temperature 5800 K and radius 1 Rsun. The orbit is 0.05 au. Equilibrium temperature?", "NEEDS_INPUT"},
    {"The star's radius is 0.9 Rsun. After the flare the planet's temperature rose to 300 K. What's the star's luminosity?",
     "stellar_luminosity", "R=0.9 Rsun", "NEEDS_INPUT",
     "The star's radius is 0.9 Rsun and its temperature is 300 K. What's the star's luminosity?"},
    {"R_star = 2 m, T_star = 1000 K; lat grew to 4 deg. Rise and set hour angle?", "rise_set_hour_angle", "lat=4 deg",
     "NEEDS_INPUT", "lat = 4 deg. Rise and set hour angle?", "NEEDS_INPUT"},
    // A value taken back gives way to the one said after it; a change at another time changes nothing.
    {"The magnetic field is 20 nT; ignore that, it's 30 nT. Magnetic pressure?", "magnetic_pressure", "B=30 nT", "SOLVED",
     "The magnetic field is 30 nT. Magnetic pressure?"},
    {"Parallax 3 mas. Forget that, it's 4 mas. Distance?", "parallax_distance", "p=4 mas", "SOLVED",
     "Parallax 4 mas. Distance?"},
    // A change at a time gives the value at that time; the one before it holds before.
    {"At noon the magnetic field was 30 nT; by 14:00 it had risen to 45 nT. Magnetic pressure at noon?",
     "magnetic_pressure", "B=30 nT", "SOLVED", "At noon the magnetic field was 30 nT. Magnetic pressure at noon?"},
    {"At noon the magnetic field was 30 nT; by 14:00 it had risen to 45 nT. Magnetic pressure at 14:00?",
     "magnetic_pressure", "B=45 nT", "SOLVED", "At 14:00 the magnetic field was 45 nT. Magnetic pressure at 14:00?"},
    {"Magnetometer log: field 12 nT at 09:15, then it kept climbing until the sensor saturated just before 10:40. "
     "Magnetic pressure at 10:40 please.",
     "magnetic_pressure", "", "NEEDS_INPUT", "Magnetometer log: field 12 nT at 10:40. Magnetic pressure at 10:40 please."},
    {"Orbit solution of 3 May: periapsis radius 6800 km, apoapsis radius 12000 km, central mass 5.97e24 kg. On 9 May a "
     "burn changed both apsides; the new solution isn't out yet. Periapsis speed after 9 May?",
     "apsis_speeds", "", "NEEDS_INPUT",
     "Orbit solution of 3 May: periapsis radius 6800 km, apoapsis radius 12000 km, central mass 5.97e24 kg. Periapsis "
     "speed on 3 May?"},
    // A change goes to the quantity its name says, past a long name, by its symbol or as an orbit's.
    {"The diameter of the object is 2 m. The distance to the object moved to 1 m. What is the angular diameter?",
     "angular_size", "D=2 m; d=1 m", "SOLVED", "The diameter of the object is 2 m. The distance is 1 m. What is the angular diameter?"},
    {"Absolute magnitude 4.8, interstellar extinction 1.2 mag; the apparent magnitude shrank to 15: distance?",
     "distance_from_distance_modulus", "A=1.2 mag; M=4.8; m=15.0", "SOLVED",
     "Absolute magnitude 4.8, interstellar extinction 1.2 mag, apparent magnitude 15: distance?"},
    {"The star's radius is 0.85 Rsun and the planet's is 2.1 Earth radii. The planet's orbit grew to 0.1 au during "
     "migration. Transit depth?",
     "transit_depth", "Rp=2.1 Rearth; Rs=0.85 Rsun", "SOLVED",
     "The star's radius is 0.85 Rsun and the planet's is 2.1 Earth radii. Transit depth?"},
    // A case asked of by its word alone.
    {"Wavelength fixed at 550 nm. The current mirror is 0.25 m; the replacement will be larger but its size hasn't been "
     "decided. Rayleigh limit with the replacement?",
     "rayleigh_resolution", "lam=550 nm", "NEEDS_INPUT",
     "Wavelength fixed at 550 nm. The current mirror is 0.25 m. Rayleigh limit with the current mirror?"},
    {"The flux ratio was 2.5 in January and rose to 3.2 in February. Magnitude difference in March?",
     "magnitude_difference_from_flux_ratio", "", "NEEDS_INPUT",
     "The flux ratio was 3.2 in February. Magnitude difference in February?"},
    {"latitude 45 deg, declination 30 deg; the hour angle was 1 h when we started. altitude when we stopped?",
     "altaz_from_hadec", "dec=30 deg; lat=45 deg", "NEEDS_INPUT",
     "latitude 45 deg, declination 30 deg; the hour angle was 1 h when we stopped. altitude when we stopped?"},
    {"magnetic field was thirty nT at noon then forty five by two pm what is the magnetic pressure at two pm",
     "magnetic_pressure", "", "NEEDS_INPUT", "magnetic field was thirty nT at noon what is the magnetic pressure at noon"},
    {"The black hole mass estimate was revised from 4.1e6 to 4.3e6 Msun. Schwarzschild radius with the old estimate?",
     "schwarzschild_radius", "", "NEEDS_INPUT", "The black hole mass is 4.1e6 Msun. Schwarzschild radius?"},
    {"Hubble constant 70 km/s/Mpc, revised to 67.4. z = 0.5, Omega_m = 0.3. Luminosity distance with the revised Hubble "
     "constant?",
     "cosmological_distances", "H0=67.4 km/s/Mpc; Om=0.3; z=0.5", "SOLVED",
     "Hubble constant 67.4 km/s/Mpc. z = 0.5, Omega_m = 0.3. Luminosity distance?"},
    {"The periapsis is 7000 km; the apoapsis became 12000 km. Central mass 1 Mearth. Periapsis speed?", "apsis_speeds",
     "M=1 Mearth; ra=12000 km; rp=7000 km", "SOLVED",
     "The periapsis is 7000 km; the apoapsis is 12000 km. Central mass 1 Mearth. Periapsis speed?"},
    {"JD 2460400.75. Our observatory moved from longitude 15 deg east to 10 deg east last month. What is the local "
     "sidereal time at that JD?",
     "sidereal_time", "jd=2460400.75", "NEEDS_INPUT", "JD 2460400.75, longitude 10 deg east. Local sidereal time?"},
    {"magnetic pressure field five or was it fifteen nanotesla", "magnetic_pressure", "", "NEEDS_INPUT",
     "magnetic pressure for a field of fifteen nanotesla"},
    // A value that takes a rejected or an old one's place is the value.
    {"The obsolete parallax of 5 mas was replaced by 6 mas. Distance?", "parallax_distance", "p=6 mas", "SOLVED",
     "The parallax is 6 mas. Distance?"},
    {"The old parallax of 5 mas was replaced by 6 mas. Distance?", "parallax_distance", "p=6 mas", "SOLVED",
     "The parallax is 6 mas. Distance?"},
    // A header's scale is never a value, nor listed as one; the cells under it are read with it or not at all.
    {"| parameter | value |\n|---|---|\n| T_eff (10^3 K) | 6.1 |\n| R (Rsun) | 1.2 |\n\nLuminosity of the star?",
     "stellar_luminosity", "", "NEEDS_INPUT", "T_eff = 6100 K, R = 1.2 Rsun. Luminosity of the star?", "SOLVED", "6.1, 1.2"},
    {"run  n_e [x1e18 m^-3]  T_e (10^4 K)\n 12   3.0             1.5\n\nDebye length for run 12?", "debye_length", "",
     "NEEDS_INPUT", "n_e = 3.0e18 m^-3, T_e = 1.5e4 K. Debye length?", "SOLVED", "12, 3.0, 1.5"},
    // A time of day and a quoting ">" are no numbers.
    {"Observations at 08:00 and 09:30 gave a field of 40 nT. Magnetic pressure?", "magnetic_pressure", "B=40 nT",
     "SOLVED", "Observations gave a field of 40 nT. Magnetic pressure?"},
    {"> The parallax is 4 mas.\nThanks! Distance?", "parallax_distance", "p=4 mas", "SOLVED",
     "The parallax is 4 mas. Distance?"},
    {"Electron density [10^18 m^-3] = 4. Plasma frequency?", "plasma_frequency", "particle=electron", "NEEDS_INPUT",
     "Electron density = 4e18 m^-3. Plasma frequency?", "SOLVED", "4"},
    {"#   L / Lsun   T / 10^3 K\n1   0.52       4.9\n2   15         8.2\nRadius of star 2 in solar radii?",
     "stellar_radius", "", "NEEDS_INPUT", "L = 15 Lsun, T = 8200 K. Radius in solar radii?"},
    {"line,observed (nm),rest (nm)\nH-alpha,689.1,656.28\nH-beta,510.4,486.13\nWhat redshift does the H-beta row give?",
     "redshift_from_wavelengths", "", "NEEDS_INPUT", "Observed 510.4 nm, rest 486.13 nm. What redshift?", "SOLVED",
     "689.1, 656.28, 510.4, 486.13"},
    // A date and a time of day: no numbers where no input takes them, read into their parts where
    // one does, and listed whole where the parts are not sure.
    {"JD for 15 March 2024, 08:30 UT?", "julian_date", "day=15; hour=8; minute=30; year=2024", "NEEDS_INPUT",
     "JD for year 2024, month 3, day 15, hour 8, minute 30?", "SOLVED", ""},
    {"JD for 15 March 2024, 08:30 UT, or was it 09:30?", "julian_date", "day=15; year=2024", "NEEDS_INPUT",
     "JD for year 2024, month 3, day 15, hour 9, minute 30?", "SOLVED", "08:30, 09:30"},
    {"Julian date of 2026-03-04T21:15:30Z?", "julian_date", "day=4; hour=21; minute=15; month=3; second=30; year=2026",
     "SOLVED", "Julian date of year 2026, month 3, day 4, hour 21, minute 15, second 30?"},
    {"Julian date of 04/03/2026 at noon?", "julian_date", "", "NEEDS_INPUT",
     "Julian date of year 2026, month 3, day 4, hour 12?", "SOLVED", "04/03/2026"},
    // Numbers said aloud are read whole.
    {"Temperature: five thousand, eight hundred kelvin. Radius: 1.2 Rsun. Luminosity?", "stellar_luminosity",
     "R=1.2 Rsun; T=5800 K", "SOLVED", "Temperature: 5800 K. Radius: 1.2 Rsun. Luminosity?"},
    {"the distance is forty two thousand one sixty four parsecs and the apparent magnitude is 12. absolute magnitude?",
     "absolute_magnitude", "d=42164 pc; m=12.0", "SOLVED",
     "the distance is 42164 parsecs and the apparent magnitude is 12. absolute magnitude?"},
    {"The field is one point two e minus five tesla. Magnetic pressure?", "magnetic_pressure", "B=0.000012 T", "SOLVED",
     "The field is 1.2e-5 tesla. Magnetic pressure?"},
    {"The star's temperature is two eighty eight kelvin and its radius is 1 Rsun. Luminosity?", "stellar_luminosity",
     "R=1 Rsun; T=288 K", "SOLVED", "The star's temperature is 288 K and its radius is 1 Rsun. Luminosity?"},
    {"the distance is seven fifty parsecs and the apparent magnitude is 12. absolute magnitude?", "absolute_magnitude",
     "d=750 pc; m=12.0", "SOLVED", "the distance is 750 parsecs and the apparent magnitude is 12. absolute magnitude?"},
    {"The field is nineteen fifty nT. Magnetic pressure?", "magnetic_pressure", "B=1950 nT", "SOLVED",
     "The field is 1950 nT. Magnetic pressure?"},
};

TEST(AskForms, AFormHoldsEachNumberWholeOnTheQuantityItIsSaidOf) {
    for (const Held& c : held) {
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(text(r, "outcome"), c.outcome) << label;
            EXPECT_EQ(text(r, "capability"), c.capability) << label;
            EXPECT_EQ(placed_of(r), listed(c.placed)) << label;
            if (c.unplaced) EXPECT_EQ(joined(unplaced_of(r)), c.unplaced) << label;
        }
        const Json twin = ask(c.twin);
        EXPECT_EQ(text(twin, "capability"), c.capability) << c.twin << ": " << write_json(twin);
        EXPECT_EQ(text(twin, "outcome"), c.twin_outcome) << c.twin << ": " << write_json(twin);
    }
}

}  // namespace
}  // namespace vel::astro
