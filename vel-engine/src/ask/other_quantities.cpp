// Quantities that no capability of the built-in model takes as an input, but that a user
// may well state a value as: the elevation of a star where the model takes its zenith
// angle, an ion temperature where it takes the electron temperature, a vacuum density where
// it takes the matter density Om, an orbit's altitude where it takes its radius from the
// centre. Each is listed with the unit kind whose inputs it would be mistaken for, so that a
// value stated under such a name is known to be no value of those inputs.
//
// A name here is never a name of an input of the model (its symbol or the words of its
// meaning), nor a name of the very quantity it stands beside ("zenith distance" is the
// zenith angle, "orbital velocity" is the orbital speed): such a name would keep a value
// from the input it belongs to. Names the model's outputs already give (the altitude, the
// mean anomaly) are listed again where a user states them as inputs of another kind.
#include "ask/ask.hpp"

#include <array>

namespace vel {
namespace {

constexpr auto table = std::to_array<OtherQuantity>({
    // Angles on the sky and of orbits, beside the zenith angle, hour angle, declination,
    // latitude, right ascension, longitude, parallax, inclination, anomalies and the
    // angular diameter.
    {"elevation", "angle"},
    {"elevation angle", "angle"},
    {"altitude", "angle"},
    {"altitude angle", "angle"},
    {"azimuth", "angle"},
    {"azimuth angle", "angle"},
    {"galactic latitude", "angle"},
    {"galactic longitude", "angle"},
    {"ecliptic latitude", "angle"},
    {"ecliptic longitude", "angle"},
    {"colatitude", "angle"},
    {"angular radius", "angle"},
    {"phase angle", "angle"},
    {"elongation", "angle"},
    {"solar elongation", "angle"},
    {"Greenwich hour angle", "angle"},
    {"sidereal hour angle", "angle"},
    {"argument of periapsis", "angle"},
    {"argument of perihelion", "angle"},
    {"longitude of the ascending node", "angle"},
    {"mean anomaly", "angle"},
    {"eccentric anomaly", "angle"},
    {"obliquity", "angle"},
    {"axial tilt", "angle"},
    {"position angle", "angle"},
    {"angular separation", "angle"},
    // Parallaxes over another baseline than the Earth's orbit.
    {"horizontal parallax", "angle"},
    {"diurnal parallax", "angle"},
    {"geocentric parallax", "angle"},
    {"solar parallax", "angle"},
    // Parallaxes that are no angle measured at all, but a distance told another way.
    {"secular parallax", "angle"},
    {"dynamical parallax", "angle"},
    {"spectroscopic parallax", "angle"},
    {"photometric parallax", "angle"},
    {"statistical parallax", "angle"},
    {"moving-cluster parallax", "angle"},
    // Temperatures beside the electron temperature, the effective temperature of a star
    // and the temperature of an atmosphere.
    {"ion temperature", "temperature"},
    {"proton temperature", "temperature"},
    {"brightness temperature", "temperature"},
    {"colour temperature", "temperature"},
    {"color temperature", "temperature"},
    {"excitation temperature", "temperature"},
    {"antenna temperature", "temperature"},
    {"dust temperature", "temperature"},
    {"central temperature", "temperature"},
    {"core temperature", "temperature"},
    // Lengths beside a radius from the centre of a body, a distance, a semi-major axis,
    // a diameter and a wavelength.
    {"orbit altitude", "length"},
    {"orbital altitude", "length"},
    {"altitude of the orbit", "length"},
    {"altitude above the surface", "length"},
    {"height above the surface", "length"},
    {"perigee altitude", "length"},
    {"apogee altitude", "length"},
    {"periapsis altitude", "length"},
    {"apoapsis altitude", "length"},
    {"radius of the central body", "length"},
    {"semi-minor axis", "length"},
    {"Hill radius", "length"},
    {"Roche limit", "length"},
    {"Jeans length", "length"},
    {"mean free path", "length"},
    {"circumference", "length"},
    // Pure numbers beside the matter density Om, a redshift, an eccentricity, an albedo,
    // an impact parameter and a flux ratio.
    {"vacuum density", "number"},
    {"vacuum energy density", "number"},
    {"dark-energy density", "number"},
    {"dark energy density", "number"},
    {"Omega_Lambda", "number"},
    {"Omega_L", "number"},
    {"cosmological constant density", "number"},
    // ("of the cosmological constant 0.7", "dark energy 0.7": the density parameter said of them.)
    {"cosmological constant", "number"},
    {"dark energy", "number"},
    {"vacuum energy", "number"},
    {"baryon density", "number"},
    {"Omega_b", "number"},
    {"radiation density", "number"},
    {"Omega_r", "number"},
    {"curvature density", "number"},
    {"Omega_k", "number"},
    {"deceleration parameter", "number"},
    {"scale factor", "number"},
    {"geometric albedo", "number"},
    {"emissivity", "number"},
    {"optical depth", "number"},
    {"mass ratio", "number"},
    {"axis ratio", "number"},
    {"metallicity", "number"},
    {"mean molecular weight", "number"},
    {"adiabatic index", "number"},
    {"focal ratio", "number"},
    // Magnitudes and their kin, beside the apparent and absolute magnitudes and the
    // extinction.
    {"colour index", "number"},
    {"color index", "number"},
    {"bolometric correction", "number"},
    {"surface brightness", "number"},
    {"limiting magnitude", "number"},
    // Speeds beside a hyperbolic excess speed, a speed across the field and the speed on
    // an orbit.
    {"escape speed", "speed"},
    {"escape velocity", "speed"},
    {"circular velocity", "speed"},
    {"sound speed", "speed"},
    {"speed of sound", "speed"},
    {"wind speed", "speed"},
    {"solar wind speed", "speed"},
    {"speed parallel to the field", "speed"},
    {"parallel speed", "speed"},
    {"rotation speed", "speed"},
    {"rotational velocity", "speed"},
    {"tangential velocity", "speed"},
    {"transverse velocity", "speed"},
    {"peculiar velocity", "speed"},
    {"exhaust velocity", "speed"},
    // Times beside an orbital period and a lookback time.
    {"rotation period", "time"},
    {"synodic period", "time"},
    {"spin period", "time"},
    {"pulsation period", "time"},
    {"Hubble time", "time"},
    {"exposure time", "time"},
    {"half-life", "time"},
    // Masses beside the mass of a central body, a star, a planet or a lens.
    {"reduced mass", "mass"},
    {"Jeans mass", "mass"},
    {"core mass", "mass"},
    {"envelope mass", "mass"},
    {"dry mass", "mass"},
    // Densities, luminosities, fluxes and accelerations.
    {"central density", "density"},
    {"core density", "density"},
    {"ion density", "number_density"},
    {"neutral density", "number_density"},
    {"helium density", "number_density"},
    {"photon density", "number_density"},
    {"X-ray luminosity", "power"},
    {"Eddington luminosity", "power"},
    {"radio luminosity", "power"},
    {"surface flux", "intensity"},
    {"centripetal acceleration", "acceleration"},
    {"tidal acceleration", "acceleration"},
});

// Names of one quantity, a group a line: an input named by one of them is named by all.
constexpr std::array<std::array<std::string_view, 4>, 5> same_names = {{
    {"Julian date", "Julian day", "Julian day count", "Julian day number"},
    {"effective temperature", "stellar temperature", "surface temperature", "temperature of the star"},
    {"angular diameter", "angular size", "apparent diameter", "apparent size"},
    // A detector's elements are its pixels.
    {"detector width", "pixels across", "number of pixels", "width in pixels"},
    // The eye's pupil is its aperture.
    {"aperture", "aperture diameter", "pupil", "pupil diameter"},
}};

}  // namespace

std::span<const OtherQuantity> other_quantities() { return table; }

std::span<const std::vector<WordSet>> same_quantity_names() {
    static const std::vector<std::vector<WordSet>> groups = [] {
        std::vector<std::vector<WordSet>> out;
        for (const auto& names : same_names) {
            std::vector<WordSet> group;
            for (std::string_view name : names) {
                WordSet words;
                for (const QuestionToken& t : tokenize_question(name))
                    if (t.kind == token_word) add_name_pieces(words, t.lower);
                group.push_back(std::move(words));
            }
            out.push_back(std::move(group));
        }
        return out;
    }();
    return groups;
}

}  // namespace vel
