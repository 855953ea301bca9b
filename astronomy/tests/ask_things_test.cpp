// A question that names two things (a star and its planet, a primary and its companion,
// electrons and protons, a lens and the quasar behind it) asks about one of them: a value
// stated of the other goes on no input of the asked one, in an answer or in the form the
// reading opens, and a value whose thing is not sure goes nowhere. A result is picked by the
// words that qualify its symbol, a quantity qualified as another kind is not the input, a
// condition against the capability's assumptions is not answered as if they held, and the
// messages say only what the question holds.
//
// Expected values: the compute entry's answer to the explicit request each question means
// (the proton's most probable thermal speed sqrt(2 k T / m_p), the first and second burns of
// the Hohmann transfer, the luminosity distance of flat Lambda-CDM at the quasar's redshift,
// the magnification f_obj / f_eye, the area ratio (D1 / D2)^2, the inverse-square distance
// of the Sun's worked example, the vis-viva speed at periapsis).
#include "ask_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel::astro {
namespace {

// A value of another thing is placed on no input of the thing asked about; where the
// question names two things and a value's thing is not sure, it is placed nowhere.
TEST(AskThings, AValueOfAnotherThingIsNotTheAskedThings) {
    const FormOf forms[] = {
        {"A 0.5 Rsun M dwarf orbits a 5000 K giant. What is the luminosity of the giant?", "stellar_luminosity",
         "T=5000 K", "0.5 is stated of the dwarf, not of the giant the question asks about"},
        {"effective temperature of a star of 2 Lsun whose planet has R = 1.2 Rjup", "effective_temperature",
         "L=2 Lsun", "1.2 is stated of the planet, which R is not a quantity of"},
        {"radius of the companion star, given the primary's L = 20 Lsun and T = 9000 K", "stellar_radius", "",
         "20 is stated of the primary, not of the companion the question asks about"},
        {"A 3 Msun star is orbited by a 1 Msun star at 2 AU. Schwarzschild radius of the lighter star?",
         "schwarzschild_radius", "", "this reader read no value for: M"},
        {"Transit depth of a 0.7 Rsun star's planet whose moon is 3.9 Rearth", "transit_depth", "Rs=0.7 Rsun",
         "3.9 is stated of the moon, which Rp or Rs are not a quantity of"},
        {"For object A, m = 12. For object B, d = 1000 pc. Absolute magnitude?", "absolute_magnitude", "",
         "this reader cannot tell"},
        // Things of no class are told apart by their words: the absorber is not the quasar.
        {"An absorber's Ca II K line (rest 393.4 nm) is seen at 510.0 nm, and the quasar behind it shows C IV (rest "
         "154.9 nm) at 545.2 nm. What is the quasar's redshift?",
         "redshift_from_wavelengths", "", "393.4 is stated of the absorber, not of the quasar the question asks about"},
        // The subject of a clause in the past owns its values.
        {"A planet transited on 2026 April 3; its moon transits in May 2026, on a day not yet fixed. What is the "
         "Julian date of the moon's transit?",
         "julian_date", "year=2026", "3 is stated of the planet, not of the moon the question asks about"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;

    const Answered answered[] = {
        // The value of the thing asked about is its own, the other thing's goes elsewhere.
        {"luminosity distance to the lensed quasar at z = 1.7 behind a lens at z = 0.3; H0=70, \xce\xa9m=0.3",
         "cosmological_distances", "D_L_Mpc", 12729.3171161},
        {"radial velocity semi-amplitude of the secondary star: primary 1.2 Msun, secondary 0.4 Msun, P = 5 d",
         "radial_velocity_semi_amplitude", "K", 109220.420137},
        // One thing of each kind: nothing to tell apart.
        {"A 2 Rjup planet crosses a 1 Rsun star. Depth in ppm?", "transit_depth", "depth_ppm", 42240.6777674},
        // A thing's word before its quantity, or said as an adjective, is the one thing named
        // again, not a new one.
        {"What is the Einstein radius in the lens plane for a lens mass of 3.3664773037502725e+26 kg, a distance to "
         "the lens of 1 m and a distance to the source of 2 m?",
         "einstein_radius", "R_E", 0.707106781187},
        {"A star has L = 71.25602647365321 W and T = 100 K. What is its stellar radius?", "stellar_radius", "R", 1.0},
        {"What is the equilibrium temperature of the planet for a 2 m stellar radius and T_star = 1000 K and a = 4 m?",
         "planet_equilibrium_temperature", "T_eq", 500.0},
        // A name that holds a thing says whose the value is; the parts of one instrument are
        // no rivals.
        {"What is the delta-v of the departure burn for the mass of the central body equal to 1 Mearth, the radius of "
         "the circular orbit equal to 6678 km and a hyperbolic excess speed of 2.94 km/s?",
         "escape_delta_v", "dv", 3588.7876894},
        {"Pixel scale and field of view of a telescope camera: focal length of the telescope 0.5 m, pixel size 1 m, "
         "detector width 1: pixel scale in arcseconds per pixel?",
         "camera_pixel_scale", "pixel_scale_arcsec", 324000.0},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A species written on a value (T_e, "electron temperature") goes only where the capability's
// particle is that species; a subscript or word on the asked result names the species asked.
TEST(AskThings, ASpeciesOnAValueOrTheResultIsItsParticles) {
    const FormOf forms[] = {
        {"rms speed of the protons in a plasma with T_e = 2e6 K", "thermal_speed", "convention=rms; particle=proton",
         "2e6 is stated of the electron, not of the proton the question asks about"},
        {"What is the proton thermal speed for an electron temperature of 1e6 K?", "thermal_speed", "particle=proton",
         "1e6 is stated of the electron, not of the proton the question asks about"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    // A particle set by its symbol against the species asked of, or of a value's subscript.
    const FormOf set[] = {
        {"T = 6.597899765907193e-08 K, convention = rms, particle = electron; v_th,p (rms)?", "thermal_speed",
         "T=6.597899765907193e-08 K; convention=rms", "the question asks of the proton, and particle = electron is written"},
        {"T_e = 6.597899765907193e-08 K, particle = proton; the rms thermal speed?", "thermal_speed",
         "convention=rms; particle=proton", "is stated of the electron, not of the proton the question sets"},
    };
    for (const FormOf& c : set) EXPECT_TRUE(opens(c)) << c.question;
    // sqrt(2 k T / m_p) at 1.5e6 K.
    EXPECT_TRUE(answers({"v_th,p (most probable) at T = 1.5\xc3\x97" "10^6 K", "thermal_speed", "v_th", 157363.271562}));
}

// Where the asked words hold a symbol of a family of results (dv of dv, dv1, dv2) and words
// that pick one, the words pick; a result named in the field's words or in the unit asked
// is read.
TEST(AskThings, AResultsOwnWordsPickIt) {
    const Answered answered[] = {
        {"What is the \xce\x94v of the first burn for a Hohmann transfer from r1 = 1 AU to r2 = 9.54 AU around M = 1 Msun?",
         "hohmann_transfer", "dv1", 10289.2432912},
        {"What is the \xce\x94v of the second burn for a Hohmann transfer from r1 = 1 AU to r2 = 9.54 AU around M = 1 Msun?",
         "hohmann_transfer", "dv2", 5442.52789954},
        {"What is the delta-v of the first burn for a Hohmann transfer from r1 = 1 AU to r2 = 9.54 AU around M = 1 Msun?",
         "hohmann_transfer", "dv1", 10289.2432912},
        {"What is the perihelion speed for rp = 0.3075 au, ra = 0.4667 au around M = 1 Msun?", "apsis_speeds", "vp",
         58976.3465794},
        // The unit asked in another case, and after a place named with "in".
        {"L in lsun R 0.5 Rsun T 3500 K", "stellar_luminosity", "L_Lsun", 0.0337991566782},

        {"A 1 M\xe2\x98\x89 lens lies 4 kpc away, in front of a source at 8 kpc. What is the Einstein radius in the lens "
         "plane, in au?",
         "einstein_radius", "R_E_au", 4.03580308656},
        // The sign written as a subscript: "M_☉", "M_⊙".
        {"Schwarzschild radius of M = 10 M_\xe2\x98\x89", "schwarzschild_radius", "rs", 29532.500761},
        {"Schwarzschild radius of M = 10 M_\xe2\x8a\x99", "schwarzschild_radius", "rs", 29532.500761},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A qualifier that names another kind of the quantity places the value only where the
// input's meaning is that kind; a band asked of a bolometric result is another quantity.
TEST(AskThings, AQuantityOfAnotherKindIsNotTheInputs) {
    const FormOf forms[] = {
        {"distance to a cluster with a secular parallax of 0.02 arcsec", "parallax_distance", "",
         "0.02 is stated as the 'secular parallax', which is not p"},
        {"What is the luminosity of a magnitude 5 star?", "luminosity_from_bolometric_magnitude", "",
         "5 is stated as the 'magnitude', which is not M_bol"},
        {"A star has R = 1.4 R\xe2\x98\x89 and T = 6,400 K, and a cool companion. What is the star's luminosity in the V "
         "band?",
         "stellar_luminosity", "R=1.4 Rsun; T=6400 K",
         "the question asks for a value in the V band, and L is the bolometric one, over all wavelengths"},
        {"A star has an absolute V magnitude of 0. What is its luminosity in solar luminosities?",
         "luminosity_from_bolometric_magnitude", "", "0 is stated as the 'absolute V magnitude', which is not M_bol"},
        {"What bolometric magnitude would a 3.2 L\xe2\x98\x89 star have as seen from here?",
         "bolometric_magnitude_from_luminosity", "L=3.2 Lsun",
         "the question asks for the value seen from here, and M_bol is the absolute one"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
}

// A condition the question states against an assumption of the capability is not answered
// as if the assumption held; the message names the assumption.
TEST(AskThings, AConditionAgainstAnAssumptionIsNotAnsweredAsIfItHeld) {
    const FormOf forms[] = {
        {"What is the age of an open universe with H0 = 70 and Om = 0.3 at z = 1?", "age_at_redshift", "z=1.0; H0=70.0",
         "the question says 'open', but this capability assumes flat Lambda-CDM"},
        {"A telescope of 1,200 mm focal length and 150 mm aperture takes a 2\xc3\x97 Barlow lens in front of a 20 mm "
         "eyepiece. What magnification results?",
         "telescope_magnification", "D=150 mm; f_eye=20 mm",
         "the question says 'Barlow', which changes the focal length from the one it states"},
        {"What is the total delta-v of the two burns for r1 = 1 au, r2 = 1.523679 au and M = 1 Msun, on a highly "
         "elliptical orbit?",
         "hohmann_transfer", "M=1 Msun", "the question says 'elliptical', but this capability assumes circular"},
        {"Free-fall time of a pressure-supported cloud of density 1e-18 kg/m^3?", "free_fall_time", "rho=1e-18 kg/m^3",
         "the question says 'pressure-supported', but this capability assumes"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
}

// A form holds only what the question says: no value of another thing, no number of a name,
// a count or a date's day on a local clock, no body's radius or an orbit's height for an
// orbit's radius, no value of several listed things, no values swapped between inputs.
TEST(AskThings, AFormHoldsOnlyWhatTheQuestionSays) {
    const FormOf forms[] = {
        {"rv semi amplitude jupiter mass planet 1 msun star 11.86 yr", "radial_velocity_semi_amplitude", "", ""},
        {"diffraction limit 550 nm 2.4 m", "rayleigh_resolution", "", "this reader cannot tell which of lam and D 550 and 2.4 are"},
        {"delta-v to escape from a 500 km altitude circular orbit around Earth (radius 6371 km, mass 5.972e24 kg)",
         "escape_delta_v", "M=5.972e24 kg", "6371 is the earth's own size, not the radius of an orbit around it"},
        {"\xce\x94v to escape Earth from a 200 km circular parking orbit? Earth radius 6378 km, mass 5.972e24 kg.",
         "escape_delta_v", "M=5.972e24 kg",
         "200 is shorter than the radius of Earth, so the orbit is named by its height above the surface"},
        {"orbital speed in a 400 km orbit around Mars, mass 6.4e23 kg", "escape_delta_v", "M=6.4e23 kg",
         "400 is shorter than the radius of Mars"},
        {"How old was the universe at z = 2 with Om = 0.3? (Apollo 17 landed in 1972.)", "age_at_redshift",
         "z=2.0; Om=0.3", "this reader read no value for: H0"},
        {"On night 3 of our run a star at 100 pc was observed. What is its absolute magnitude?", "absolute_magnitude",
         "d=100 pc", "this reader read no value for: m"},
        {"What is the magnification of a 1200 mm telescope with eyepieces of 25 mm and 9 mm?", "telescope_magnification",
         "", "this reader cannot tell which of 25 and 9 the question means for f_eye"},
        {"Two stars of 0.9 R\xe2\x98\x89 and 1.2 R\xe2\x98\x89 blend together in our 2019 photometry, and a 1.1 Rjup planet "
         "transits one of them. What transit depth would it cause?",
         "transit_depth", "Rp=1.1 Rjup", "this reader cannot tell which of 0.9 and 1.2 the question means for Rs"},
        {"At JD 2460310.75, the two telescopes of an interferometer at longitudes 17.9\xc2\xb0 E and 18.0\xc2\xb0 E start "
         "observing. What is the Greenwich mean sidereal time?",
         "sidereal_time", "jd=2460310.75", "this reader cannot tell which of 17.9 and 18.0 the question means for lon"},
        {"What is the magnification of a 1200 mm telescope with a 25 mm eyepiece?", "telescope_magnification",
         "f_eye=25 mm", "1200 is stated of the telescope by its length alone, which may be its aperture or its focal length"},
        // A star's listed radius is the star's, no orbit's; two radii listed are two things'.
        {"planet 0.05 AU from a 1.2 Rsun 6100 K star: equilibrium temperature?", "planet_equilibrium_temperature",
         "T_star=6100 K; R_star=1.2 Rsun", "this reader read no value for: a"},
        {"transit depth 1 Rjup, 1 Rsun star", "transit_depth", "Rs=1 Rsun", "this reader read no value for: Rp"},
        // A value whose clause says it is another thing's goes on no input of the asked one; nor
        // does one whose rival of its kind stands unplaced.
        {"In the other loop the field is 50 G. What's the proton gyrofrequency in this loop?", "gyrofrequency",
         "particle=proton", "50 is stated beside 'other', which this reader reads as another thing than the one the question asks about"},
        {"Free-fall time of the molecular cloud? Its neighbour has a mean density of 2e-20 g/cm^3.", "free_fall_time", "",
         "2e-20 is stated beside 'neighbour'"},
        {"Airmass of the target? The comparison star is at zenith angle 30\xc2\xb0, and k = 0.2 tonight.",
         "airmass_extinction", "k=0.2", "30 is stated beside 'comparison'"},
        {"Galaxy at z = 0.8 with Om = 0.3: luminosity distance? (The other paper used H0 = 73.)", "cosmological_distances",
         "z=0.8; Om=0.3", "73 is stated beside 'other'"},
        {"Around the Sun (1 Msun): transfer orbit with a = 1.3 au, from \xce\xbd = 0\xc2\xb0 to 150\xc2\xb0. The other orbit "
         "has e = 0.3. Time of flight?",
         "time_of_flight", "M=1 Msun; a=1.3 au", "0.3 is stated beside 'other'"},
        {"Wezen has a parallax of 1.8 mas and Aludra 1.6 mas. Distance to Aludra?", "parallax_distance", "",
         "this reader cannot tell which of 1.8 and 1.6 the question means for p"},
        // A thing a person owns is another than one named before it ("my telescope" after
        // binoculars); the eye's pupil is no second aperture where the question compares two
        // others; a range, two alternatives or a value said again after "I mean" is no one value.
        {"Binoculars are 50 mm, the dark-adapted eye 7 mm, and my telescope 254 mm. How many times more light do the "
         "binoculars gather than the eye?",
         "light_gathering_power", "D2=7 mm", "this reader cannot tell which of 50 and 254 the question means for D1"},
        {"My scope is 8 inch, my friend's 102 mm, the eye's pupil 7 mm. How much more light does mine gather than my "
         "friend's?",
         "light_gathering_power", "", "7 is stated of the eye, which D1 is not a quantity of"},
        {"Lookback time to a galaxy at z = 0.8, \xce\xa9m = 0.3, H0 'about 67 to 73'?", "lookback_time", "z=0.8; Om=0.3",
         "'67 to 73' is a range, not a value of H0"},
        {"RV semi-amplitude of a star of 0.9 Msun due to a planet of somewhere between 1 and 2 Jupiter masses with P = "
         "50 days?",
         "radial_velocity_semi_amplitude", "M_star=0.9 Msun; P=50 d", "'between 1 and 2 Mjup' is a range, not a value of m_p"},
        {"How long does a Sun-like star of density 1.41 g/cm\xc2\xb3 take... no, I mean: how long does a cloud take to "
         "free-fall collapse if its density is somewhere around 10^-19 to 10^-18 g/cm^3?",
         "free_fall_time", "", "'10^-19 to 10^-18 g/cm^3' is a range"},
        {"Surveys A and B go to z = 0.5 and 1.0. Comoving volume of the survey, H0 = 70, Om = 0.3?", "comoving_volume",
         "H0=70.0; Om=0.3", "this reader cannot tell which of 0.5 and 1.0 the question means for z"},
        {"Star at hour angle 1.5 h seen from latitude 35\xc2\xb0 N \xe2\x80\x94 its companion is at dec +10\xc2\xb0. Altitude "
         "of the star?",
         "altaz_from_hadec", "H=1.5 h; lat=35 \xc2\xb0 N", "+10 is stated of the companion, not of the star"},
        {"Star A's parallax is 0.1 arcsec, and B's is half of that. Distance to B in light-years?", "parallax_distance", "",
         ""},
        // ("Barnard's Star" is a name: one star of its own, not the one named before.)
        {"The parallax of Alpha Centauri A is 747 mas. How far away is Barnard's Star in parsecs?", "parallax_distance", "",
         "747 is stated of Centauri A, not of the Barnard's star the question asks about"},
        {"The parallax of Procyon is 285 mas. How far away is Barnard's Star?", "parallax_distance", "",
         "285 is stated of Procyon, not of the Barnard's star the question asks about"},
        {"Barnard's Star has a parallax of 547 mas. How far away is its neighbour in the sky, Wolf 359?",
         "parallax_distance", "", "547 is stated of the Barnard's star, not of the neighbour the question asks about"},
        // A value of another place than the one asked about, or of a place beside another the
        // question names, is placed nowhere; nor is one of a thing the question names by a value.
        {"Solar wind protons: T = 1e5 K, n = 5 cm^-3; the field at the magnetopause is 60 nT. Proton beta in the solar "
         "wind?",
         "plasma_beta", "T=1e5 K; n=5 cm^-3", "60 is stated of the magnetopause, not of the wind the question asks about"},
        {"Lower hybrid frequency for n = 1e18 m^-3 in the edge plasma; the core field is 3 T.", "lower_hybrid_frequency", "",
         "3 is stated of the core, and the question names the edge too"},
        {"Titan's atmosphere is N2 (28 g/mol) at 94 K; Earth's gravity is 9.81 m/s^2. Scale height on Titan?",
         "atmospheric_scale_height", "", "9.81 is stated of the earth, not of the titan the question asks about"},
        {"Earth is 5.97e24 kg and the Moon 7.35e22 kg. If you squeezed the Moon into a black hole, how big would its "
         "horizon be?",
         "schwarzschild_radius", "M=7.35e22 kg", "5.97e24 is stated of the earth, not of the moon"},
        {"Mars (radius 3390 km) and Phobos (radius 11 km): what's Mars's angular diameter from 7.8e7 km?", "angular_size",
         "", ""},
        {"My 200 mm scope and the club's 100 mm: Rayleigh limit of the 100 mm?", "rayleigh_resolution", "",
         "this reader cannot tell which of 200 and 100 the question means for D"},
        // The places of one plasma, told by a part's opening word or a joined word; another
        // time's value; a value said relative to another; the thing after a possessive; the
        // noun after a thing's letter.
        {"Magnetosheath: n = 20 cm^-3, B = 30 nT; solar wind: 5 cm^-3, 5 nT. Upper hybrid frequency in the solar wind?",
         "upper_hybrid_frequency", "", "30 is stated of the magnetosheath, not of the wind"},
        {"Plasma beta in the magnetosheath: n = 20 cm^-3, B = 30 nT. The solar-wind temperature was 1e5 K.", "plasma_beta",
         "n=20 cm^-3; B=30 nT", "is stated of the wind, not of the magnetosheath"},
        {"Rayleigh limit of the new mirror at H-alpha (656.3 nm)? The old mirror was 0.5 m; the new one is bigger.",
         "rayleigh_resolution", "", "0.5 is stated beside 'old', which this reader reads as another thing"},
        {"Two electrons in the same 1 G field: one with v_perp = 1000 km/s, the other 10 times faster. Larmor radius of "
         "the faster one?",
         "gyroradius", "particle=electron", "the question gives a value relative to another ('10 times faster')"},
        {"Moon around its planet: a = 400,000 km, e = 0.05, 5 days after periapsis. The planet's star is 1 Msun. Where is "
         "the moon (true anomaly)?",
         "kepler_position_at_time", "a=400000 km; e=0.05; t=5 d", "1 is stated of the star, which M is not a quantity of"},
        {"L = 2e4 Lsun for the supergiant; the companion B star has T = 20,000 K. Radius of the supergiant?",
         "stellar_radius", "", "20000 is stated of the companion B, not of the supergiant the question asks about"},
        // Terse records: a capital letter or a thing before symbols and values labels whose they
        // are; a thing named last after "for" or a dash is the one asked; a thing in a
        // parenthesis after a value is its own.
        {"apparent bolometric mag of B: A L 5 Lsun d 30 pc; B d 45 pc", "apparent_bolometric_magnitude", "d=45 pc", ""},
        {"absolute magnitude of star B? field stars, unrelated: A m=5.5 d=20 pc; B m=8.0", "absolute_magnitude", "m=8.0",
         "20 is stated of the star A, not of the star B the question asks about"},
        {"rs earth 5.97e24 kg moon 7.35e22 kg, for the moon", "schwarzschild_radius", "M=7.35e22 kg",
         "5.97e24 is stated of the earth, not of the moon the question asks about"},
        {"pixel scale: camera A 3.76 um px, camera B 5.4 um px, scope f 800 mm \xe2\x80\x94 camera B", "camera_pixel_scale",
         "f=800 mm", "3.76 is stated of the camera A, not of the camera B the question asks about"},
        {"distance of the star from its flux, F 3e-12 W/m2; companion L 0.2 Lsun", "distance_from_flux",
         "F=3e-12 W/m^2", "0.2 is stated of the companion, not of the star the question asks about"},
        {"age of universe at z 6.5 (quasar) vs z 0.5 (cluster), H0 70, Om 0.3 \xe2\x80\x94 quasar epoch", "age_at_redshift",
         "z=6.5; H0=70.0; Om=0.3", ""},
        // What a craft circles at, a body's name before "orbit", "X mass N kg", "today", climbing.
        {"Our craft circles Mars (6.42e23 kg) at 3800 km radius, the other one at 9000 km. What departure burn does ours "
         "need to just escape Mars?",
         "escape_delta_v", "M=6.42e23 kg; r=3800 km", "9000 is stated beside 'other'"},
        {"departure dv from the moon orbit at r 1900 km to v_inf 0.8 km/s; earth mass 5.97e24 kg", "escape_delta_v",
         "r=1900 km; v_inf=0.8 km/s", "5.97e24 is stated of the earth, which M is not a quantity of"},
        {"critical density today H0 70 Om 0.3; cluster at z 0.5", "critical_density", "H0=70.0; Om=0.3",
         "the question asks of today, and the z it states is of another time"},
        {"Moving at 7.5 km/s 7000 km from the centre of a 5.972e24 kg planet, the craft is climbing. What is the "
         "eccentricity of its orbit?",
         "orbit_from_state", "M=5.972e24 kg; r=7000 km; v=7.5 km/s",
         "the question says 'climbing', which sets the flight-path angle, and this reader read no value for gamma"},
        // What a thing lenses is the source, whatever it is.
        {"A galaxy cluster of 1e15 Msun at 1.5 Gpc lenses a galaxy at 3 Gpc. What is the Einstein angle?",
         "einstein_radius", "D_s=3 Gpc", "the question says 'cluster', but this capability assumes point-mass lens"},
        // A date's day and year are named by its month, not by the words before them; on a
        // local clock they are no date in universal time.
        {"The leap second of 31 December 2016 was inserted at 23:59:60 UTC. What Julian date does that instant have?",
         "julian_date", "year=2016; day=31; hour=23; minute=59; second=60", "this reader read no value for: month"},
        {"I started imaging at 9:15 pm EST on 20 January 2024. What's the Julian date?", "julian_date", "",
         "20 is of a date in EST, which this reader does not turn into universal time"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    // Things named by a letter with a possessive, a label before a colon or a letter before a
    // parenthesis keep their values; one input given two values holds neither.
    const FormOf owned[] = {
        {"Star B's distance is 1250 pc; star A's apparent magnitude is 12 and its distance is 1000 pc. What is star B's "
         "absolute magnitude?",
         "absolute_magnitude", "d=1250 pc", "12 is stated of the star A, not of the star B the question asks about"},
        {"a = 4 m; star: T_star = 1000 K, R_star = 2 m; star's companion: T_star = 1250 K, R_star = 2.5 m; the "
         "equilibrium temperature of the planet of the star?",
         "planet_equilibrium_temperature", "a=4 m", "T_star is given twice"},
        {"The 1.0 M\xe2\x98\x89 star has two planets: b (0.5 Mjup, P = 4.0 d) and c (2 Mjup, period not yet known). K "
         "induced by planet c?",
         "radial_velocity_semi_amplitude", "M_star=1.0 Msun", ""},
        {"Primary: R = 1.1 R\xe2\x98\x89, T = 5900 K. Luminosity of the secondary, whose T_eff is 4500 K?",
         "stellar_luminosity", "T=4500 K", "1.1 is stated of the primary, not of the secondary the question asks about"},
        {"The companion has L = 0.4 L\xe2\x98\x89 \xe2\x80\x94 what's the primary's absolute bolometric magnitude?",
         "bolometric_magnitude_from_luminosity", "", "0.4 is stated of the companion, not of the primary"},
        // A body's radius written as its sign, or listed after the body, is its own size; a
        // corrected value is withdrawn; a distance a thing is at is that thing's.
        {"Mission sketch: from a 300 km parking orbit (R\xe2\x8a\x95 = 6378 km, 1 M\xe2\x8a\x95) we need v\xe2\x88\x9e = 3.6 km/s "
         "for Mars. Departure burn?",
         "escape_delta_v", "v_inf=3.6 km/s", "6378 is the earth's own size, not the radius of an orbit around it"},
        {"Leaving a 100 km lunar orbit, just escaping: Moon 7.342e22 kg, radius 1737.4 km. \xce\x94v?", "escape_delta_v",
         "M=7.342e22 kg", "1737.4 is the moon's own size"},
        {"Forum: \"HD 209458 b is 1.38 Rjup and the host 1.2 Rsun \xe2\x80\x94 sorry, 1.16 Rsun. Central transit depth?\"",
         "transit_depth", "Rs=1.16 Rsun", ""},
        {"Lens star of 0.6 M\xe2\x98\x89 at 5.5 kpc \xe2\x80\x94 source distance still pending from the model fit. "
         "\xce\xb8_E?",
         "einstein_radius", "M=0.6 Msun; D_l=5.5 kpc", "this reader read no value for: D_s"},
        // A year after "in" is no value of a capability that takes none.
        {"Observed in 2019: the zenith angle is 60 deg. What is the airmass?", "airmass_extinction", "zen=60 deg", ""},
        {"Convert the mid-transit Julian date from the TESS sector 58 ephemeris (period 3.52 d) to a calendar date.",
         "calendar_date_from_julian_date", "", ""},
    };
    for (const FormOf& c : owned) EXPECT_TRUE(opens(c)) << c.question;
    const Answered answered[] = {
        {"telescope: f = 0.5 m, p = 1 m, N = 1; finder: f = 0.625 m, p = 1.25 m, N = 2; the pixel scale of the telescope?",
         "camera_pixel_scale", "pixel_scale_arcsec", 324000.0},
        {"lat = 50 deg; companion: dec = 30 deg; star: dec = 20 deg; the altitude at upper culmination of the companion?",
         "culmination_altitude", "alt_upper_deg", 70.0},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // The same words, with the focal length and the aperture named apart, are sure.
    EXPECT_TRUE(answers({"magnification 1200 mm telescope 25 mm eyepiece 200 mm aperture", "telescope_magnification", "M", 48.0}));
}

// A value of the input's own thing is placed: the Sun is the source of light, a telescope has
// a focal length and an aperture, the eye's pupil is an aperture, a galaxy that lenses a
// quasar is the lens.
TEST(AskThings, AValueOfTheInputsOwnThingIsPlaced) {
    const Answered answered[] = {
        {"The Sun's luminosity is 3.828e26 W and the flux at Earth is 1361 W/m2; how far is the Earth from the Sun?",
         "distance_from_flux", "d_pc", 4.84843329251e-06},
        {"magnification of a 1200 mm focal length telescope with a 25 mm eyepiece, aperture 200 mm",
         "telescope_magnification", "M", 48.0},
        {"How many times more light does a 200 mm telescope gather than the eye with a 7 mm pupil?",
         "light_gathering_power", "area_ratio", 816.326530612},
        {"kepler a 1 au e 0.0167 M 1 Msun t 100 d: true anomaly?", "kepler_position_at_time", "nu", 100.446921264},
        // Values of different kinds listed before a thing are all its own.
        {"Equilibrium temperature of a hot Jupiter at 0.05 AU from a 6100 K, 1.2 R\xe2\x98\x89 star, Bond albedo 0.1?",
         "planet_equilibrium_temperature", "T_eq", 1403.55482352},
        {"Equilibrium temperature of a planet at 0.05 AU from a 1.2 Rsun and 6100 K star, albedo 0.1?",
         "planet_equilibrium_temperature", "T_eq", 1403.55482352},
        // (And a distance a star is at is where it is, no size of it.)
        {"Hot Jupiter around a 6100 K, 1.2 R\xe2\x98\x89 star at 0.047 au: stellar flux at the planet?",
         "planet_equilibrium_temperature", "S", 1106855.77551},
        // The number that labels a thing is no value of it, at a clause's end too.
        {"What is the absolute magnitude of star 2? Star 2 has m = 11.5 and d = 40 pc.", "absolute_magnitude", "M",
         8.48970004336},
        // What a thing is said to become is that thing.
        {"If Earth (5.97e24 kg) were a black hole, what would its Schwarzschild radius be?", "schwarzschild_radius", "rs",
         0.00886683536133},
        // "How old" asks an age; "old" marks another thing only before its noun.
        {"How old is the universe at z = 1 with H0 = 70 and Om = 0.3?", "age_at_redshift", "age_Gyr", 5.75164694345},
        // A value "with" a thing's own value is that thing's ("eyepiece 9 mm with 68°").
        {"Refractor: objective focal length 900 mm, aperture 102 mm, eyepiece 9 mm with 68\xc2\xb0 apparent field. True "
         "field in degrees?",
         "telescope_magnification", "tfov_deg", 0.68},
        // A value said again after "I mean" withdraws the one said before it.
        {"Free-fall time for density 1.41 g/cm^3, I mean 2 g/cm^3?", "free_fall_time", "t_ff", 1485.39758977},
        // What lenses is the lens, what it lenses the source, "the lens" after them the one.
        {"A galaxy at z = 0.5 lenses a quasar at z = 2. What is the lookback time to the lens, H0 = 70, Om = 0.3?",
         "lookback_time", "t_L_Gyr", 5.04063792931},
        {"A galaxy at z = 0.5 lenses a quasar at z = 2. What is the lookback time to the source, H0 = 70, Om = 0.3?",
         "lookback_time", "t_L_Gyr", 10.240356887},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// Messages quote only words that stand in the question, say "stated as" only of words that
// name the value, and say a unit they do not read is not read.
TEST(AskThings, MessagesSayOnlyWhatIsTrue) {
    struct Said {
        const char* question;
        const char* says;
        const char* never;
    };
    const Said cases[] = {
        {"hohmann dv 7000 km to 42164 km earth mass 5.972e24 kg", "this reader cannot tell which of r1 and r2 7000 and 42164 are",
         "stated as the 'dv'"},
        {"L = 3.828\xc3\x97" "10^33 erg s^-1, T = 5772 K: radius?", "L is written in 'erg s^-1', a unit this reader does not read",
         "needs a unit of its kind"},
        {"Schwarzschild radius of M = 10 M_\xe2\x98\x85", "M is written in 'M_\xe2\x98\x85', a unit this reader does not read",
         "needs a unit of its kind"},
        {"gyrofrequency of electrons in B = 3 kG", "B is written in 'kG', a unit this reader does not read",
         "3 is written in"},
        {"transit depth of a 1.1 RJ planet across a 1 Rsun star", "1.1 is written in 'RJ', a unit this reader does not read",
         "which b is not"},
        {"orbital period a 1 au e 0.0167 M 1 M_\xe2\x8a\x99", "", "stated as the 'e'"},
        // Words beside a value are said to state it only where they stand in the question, name a
        // quantity and are not what a terse query asks.
        {"A planet of 0.9 R_jup transits a star of 1.3 R\xe2\x98\x89. What is the planet-to-star radius ratio?",
         "Transit depth.", "stated as the 'transits'"},
        {"A star of radius 0.9 R\xe2\x98\x89 has a planet with Bond albedo 0.25 orbiting at 0.8 au. What is the planet's "
         "equilibrium temperature?",
         "", "'speed'"},
        {"parallax 3.7 mas distance", "", "stated as the 'distance'"},
        // The radius of an orbit is the orbit's, no size of the body on it.
        {"Orbital period of a body on a circular orbit of radius 1 AU around a 1 Msun star?", "", "own size"},
        {"A planet moves on a circular orbit of radius 1 au around a 1 Msun star. What is its orbital period?", "",
         "own size"},
        // A condition said to be absent agrees with an assumption of its absence.
        {"How long would a star with mean density 0.2 g cm^-3 take to collapse if pressure vanished?", "",
         "but this capability assumes"},
        {"Free-fall time of a cloud of density 1e-18 kg/m^3 if its pressure is neglected?", "", "but this capability assumes"},
        // "The latter", "the second", "the first" are the things named, in their order; "from one
        // side to the other" names no second thing.
        {"Star 1 is at 10 pc and star 2 has m = 4.2. What's the absolute magnitude of the latter?",
         "10 is stated of the star 1, not of the star 2 the question asks about", "second star"},
        {"How wide, in km, is the event horizon of a 1 Msun black hole from one side to the other?", "", "second hole"},
        // A capital word after a value that opens a table's next row is no unit.
        {"scope,aperture_mm\nrefractor,80\nSCT,280\ndob,400\nhow many times more light does the dob gather than the "
         "refractor?",
         "", "written in 'SCT'"},
        // Two things of one name are never "the star, not of the star".
        {"What is the absolute magnitude of the star, for a star with m = 12 and d = 1000 pc and its companion, a star "
         "with m = 13.5 and d = 1250 pc?",
         "12 is stated of a star, and this reader cannot tell whether it is the star the question asks about",
         "stated of the star, not of the star"},
        {"What is the luminosity distance of the absorber, for an absorber with z = 1 and its background quasar, a quasar "
         "with z = 1.25, with H0 = 70 and Om = 0.3?",
         "1 is stated of an absorber, and this reader cannot tell whether it is the absorber the question asks about",
         "stated of the absorber, not of the absorber"},
        // A cluster of galaxies is the cluster, no galaxy beside the one it lenses.
        {"A galaxy cluster of 1e15 Msun at 1.5 Gpc lenses a galaxy at 3 Gpc. What is the Einstein angle?",
         "1.5 is stated of the lens, which D_s is not a quantity of", "of the galaxy or the galaxy"},
        {"What is the equilibrium temperature of the planet for a 1000 K stellar temperature and R_star = 2 m and a = 4 m?",
         "", "of the stellar"},
    };
    for (const Said& c : cases) {
        const std::string message = text(ask(c.question), "message");
        EXPECT_NE(message.find(c.says), std::string::npos) << c.question << "\n" << message;
        EXPECT_EQ(message.find(c.never), std::string::npos) << c.question << "\n" << message;
    }
}
}  // namespace
}  // namespace vel::astro
