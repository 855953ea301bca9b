// The words said of a stated number: before its quantity's name, as its owner, in the frame of its
// clause, after it to its clause's end, in a heading over it and in a later sentence about it.
// Each must say that the figure is the value, now, of the thing asked about; any other word takes
// the number off the form and the message quotes it. A word of English said of nothing (a
// greeting, who asks and why) is read and costs no answer; a word no dictionary has is not.
// Each question is read as a person would write it and as its capability.
#include "ask_support.hpp"

#include <set>

namespace vel::astro {
namespace {

const SaidOf cases[] = {
    // A figure said to be rising, of another time, another thing, a typical case, or taken from a
    // heading or a later sentence that says it is no value: not answered, and off the form.
    {"The parallax is 5 mas and rising. How far away is the star?", "parallax_distance", "p", "",
     "'5 mas and rising': this reader does not read 'rising' as giving a value of p"},
    {"In the last century the field was 40 nT. What is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "'last'"},
    {"The parallax wobble of this star is 5 mas. How far away is it?", "parallax_distance", "p", "", "'wobble'"},
    {"The normal electron density in such clouds is 4e10 m^-3. What is the plasma frequency of this cloud?",
     "plasma_frequency", "n", "", "'normal'"},
    {"The rival's parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "", "'rival's'"},
    {"Its parent's magnetic field is 40 nT. What is the magnetic pressure in the moon's wake in nPa?", "magnetic_pressure",
     "B", "", "'parent's'"},
    {"The black hole's mass is 12 solar masses and climbing. What is its Schwarzschild radius in km?",
     "schwarzschild_radius", "M", "", "'climbing'"},
    // (In the clause that asks too.)
    {"How many solar luminosities does a star of absolute bolometric magnitude 1.2 and shrinking emit?",
     "luminosity_from_bolometric_magnitude", "M_bol", "", "'shrinking'"},
    {"The field in the lobe was 40 nT ages ago. What is the magnetic pressure there in nPa?", "magnetic_pressure", "B", "",
     "'ago'"},
    {"The parallax is 5 mas. That was the neighbour's figure. How far away is the star?", "parallax_distance", "p", "",
     "'neighbour's'"},
    {"The parallax is 5 mas; someone made that number up. How far away is the star?", "parallax_distance", "p", "", "'made'"},
    {"The star's parallax is 5 mas, an old figure. How far away is it?", "parallax_distance", "p", "", "'old'"},
    // (In the sentence that asks, before the verb it asks with: said of the figure, not of the thing.)
    {"How many solar luminosities does a star of absolute bolometric magnitude 1.2, an old figure emit?",
     "luminosity_from_bolometric_magnitude", "M_bol", "", "'old'"},
    {"How far away is the nearby star with a parallax of 5 mas, the previous figure?", "parallax_distance", "p", "",
     "'previous'"},
    {"Find the absolute bolometric magnitude of a star with L = 4e29 W, the neighbour's figure.",
     "bolometric_magnitude_from_luminosity", "L", "", "'neighbour's'"},
    {"Figures from the first catalogue:\n- parallax: 5 mas\nHow far away is the star?", "parallax_distance", "p", "",
     "'first'"},
    {"The field in the lobe was 40 nT in 1995. What is the magnetic pressure there today in nPa?", "magnetic_pressure", "B",
     "", "'1995'"},
    {"Superseded numbers:\n- parallax: 5 mas\nHow far away is the star?", "parallax_distance", "p", "", "'Superseded'"},
    {"Ceilings:\n- magnetic field: 40 nT\nWhat is the magnetic pressure in nPa?", "magnetic_pressure", "B", "", "'Ceilings'"},
    {"The parallax is 5 mas. It was copied from a rival paper. How far away is the star?", "parallax_distance", "p", "",
     "'copied'"},
    {"The density is 1e18 m^-3. Of course, that figure is zorbled. Plasma frequency?", "plasma_frequency", "n", "",
     "'zorbled'"},
    // A figure taken back or said of another thing in words around the question: a clause of its own
    // after the figure stated last, a pause that goes on, a clause that says the thing is another, a
    // courtesy that goes on to say the figure is wrong.
    {"Moon diameter D = 3474 km, distance 4 au?? autocorrect did something weird there, it's definitely not that. How "
     "big does the Moon look tonight?",
     "angular_size", "d", "", "'not'"},
    {"T = 9000 K, n = 1e20 m^-3 ... from pure vibes, what fraction of the hydrogen is ionized?", "saha_hydrogen_ionization",
     "n", "", "'vibes'"},
    {"e = 0.967 is Halley's eccentricity, but the comet in this problem is a different one. a = 3.1 au, t = 400 d since "
     "perihelion and M = 1 Msun. What true anomaly does the comet reach?",
     "kepler_position_at_time", "e", "", "'different'"},
    {"The parallax is 5 mas. Thanks, but that figure is wrong. How far away is the star?", "parallax_distance", "p", "",
     "'wrong'"},
    // A figure of a time gone by said in one word, or one yet to be had.
    {"My 150 mm reflector has a then-current focal length of 1500 mm; with a 13 mm eyepiece, what is the magnification?",
     "telescope_magnification", "f_obj", "", "'then-current'"},
    {"The parallax is 5 mas (to be confirmed). How far away is the star?", "parallax_distance", "p", "", "'confirmed'"},
    // A figure said again later and called a mistake there: the figure first stated is taken back.
    {"Star temperature: 12 K. Radius 1.4 Rsun. Hmm, the 12 K was a mistake; scrap it. What's the luminosity?",
     "stellar_luminosity", "T", "", "'mistake'"},
    // An average said after a value in the sentence that asks.
    {"What is the Schwarzschild radius of the Earth, M = 1.898e27 kg, averaged over the sample?", "schwarzschild_radius",
     "M", "", "'averaged'"},
    // Plain questions in everyday words, and figures said to be the value: answered with every value.
    {"R for L = 3.828e26 W and T = 5772 K\nIt's for a pub quiz.", "stellar_radius", "L", "3.828e26 W", ""},
    {"Fractional transit depth of a 0.5 Rjup planet in front of a 0.6 Rsun star? No worries if not.", "transit_depth", "Rp",
     "0.5 Rjup", ""},
    {"Orbital period of an orbit with periapsis 1.0 au and apoapsis 3.0 au around a 1 Msun star, please. Many thanks in "
     "advance.",
     "apsis_speeds", "rp", "1.0 au", ""},
    {"Urgent:\nLower hybrid angular frequency in the magnetosphere with a 100 nT field and 1 cm^-3 of electrons and protons?",
     "lower_hybrid_frequency", "B", "100 nT", ""},
    {"Tokamak A: B = 5 T, n = 1e20 m^-3; tokamak B: B = 2.2 T, n = 4e19 m^-3. Lower hybrid frequency for tokamak B?",
     "lower_hybrid_frequency", "B", "2.2 T", ""},
    {"I teach geography, not astronomy. Halley-like orbit: a = 17.83 AU, e = 0.967 around the Sun (1 Msun). 20 years after "
     "perihelion, how far is it from the Sun?",
     "kepler_position_at_time", "a", "17.83 AU", ""},
    {"The aperture is 400 mm. The wavelength is 550 nm. What resolution will our club telescope actually have?",
     "rayleigh_resolution", "D", "400 mm", ""},
    {"I photographed it through my telescope yesterday. The parallax is 5 mas. How far away is the star?",
     "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. How far away is the star? My daughter wants to know because she adores astronomy.",
     "parallax_distance", "p", "5 mas", ""},
    {"Madam, the parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"What would the transit depth be for a planet radius of 0.8 Rjup and a star radius of 0.75 Rsun? Awaiting your "
     "early response.",
     "transit_depth", "Rp", "0.8 Rjup", ""},
    {"Homework help needed: what is the transit depth for a planet radius of 0.8 Rjup and a star radius of 0.75 Rsun?",
     "transit_depth", "Rs", "0.75 Rsun", ""},
    {"The magnetic field is 8 nT, which is dependable. What is the magnetic pressure in nPa?", "magnetic_pressure", "B",
     "8 nT", ""},
    {"The parallax is 5 mas, a solid figure. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Hi, I'm an amateur astronomer from Pune. The parallax is 5 mas. How far away is the star? Cheers!",
     "parallax_distance", "p", "5 mas", ""},
    {"The precise parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The double-checked mass of the black hole is 12 solar masses. What is its Schwarzschild radius in km?",
     "schwarzschild_radius", "M", "12 Msun", ""},
    {"Our best estimate of the parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Given: parallax = 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The annual trigonometric parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Gaia's parallax of the star is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Data:\n- parallax: 5 mas\nHow far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. It was measured with my old school telescope. How far away is the star?",
     "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. I measured it last night. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Sorry if this is a silly question. The parallax is 5 mas. How far away is the star? Kindly do the needful.",
     "parallax_distance", "p", "5 mas", ""},
    // After the question, "it" may be the star or the question: said of no figure but by a word of a role.
    {"The parallax is 5 mas. How far away is the star? Please keep it simple.", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. How far away is the star? I need it for my coursework.", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. How far away is the star? It keeps changing.", "parallax_distance", "p", "", "'changing'"},
    {"The parallax is 5 mas. How far away is the star? It was averaged over many objects.", "parallax_distance", "p", "",
     "'averaged'"},
    {"Mean speed of protons, T = 2e5 K. Please keep it simple.", "thermal_speed", "T", "2e5 K", ""},
    {"Mean speed of protons, T = 2e5 K. It is just an assumption.", "thermal_speed", "T", "", "'assumption'"},
    // A sentence about the question, or a request, says nothing of a figure by its "this" or its "not".
    {"The parallax is 5 mas. How far away is the star? No jargon, please.", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. How far away is the star? I'm fascinated by this stuff.", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. That's my query. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"This is driving me mad:\nThe parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. Please don't use that. How far away is the star?", "parallax_distance", "p", "", "5 may be wrong"},
    // A later sentence that names the figure by its quantity, and a factor it is off by.
    {"The star's temperature is 6500 K and its luminosity is 4 Lsun. I just pulled that luminosity out of thin air. "
     "What's the radius?",
     "stellar_radius", "L", "", "'I just pulled that luminosity out of thin air'"},
    {"The star's luminosity is 3.8 Lsun and its temperature is 5000 K. I checked the calculator twice, that luminosity is "
     "right. What's the radius of the star?",
     "stellar_radius", "L", "3.8 Lsun", ""},
    {"The density is 1e10 m^-3, give or take a factor of two. What's the plasma frequency?", "plasma_frequency", "n", "",
     "'factor'"},
    {"The planet radius is 2 Rearth and the star radius is 0.8 Rsun. What depth in ppm? Thanks a million", "transit_depth",
     "Rs", "0.8 Rsun", ""},
    {"How many times more light does a telescope of aperture D1 = 39 m collect than one of aperture D2 = 8.2 m all told?",
     "light_gathering_power", "D2", "", "'told'"},
    // A stray quotation mark inside a power of ten is no part of it.
    {"What is the gyrofrequency of an electron in a 10^\"6 G magnetic field?", "gyrofrequency", "B", "10^6 G", ""},
    // A verb of change says a change only of a value.
    {"We went camping in the Highlands. Mean speed of protons, T = 2e5 K.", "thermal_speed", "T", "2e5 K", ""},
    {"I came across this in a magazine. Mean speed of protons, T = 2e5 K.", "thermal_speed", "T", "2e5 K", ""},
    {"The parallax is 5 mas. Then it went up. How far away is the star?", "parallax_distance", "p", "", "'went'"},
    // A heading that names the question as a problem, and a greeting to whoever reads it.
    {"Tutorial problem: mean speed of protons, T = 2e5 K.", "thermal_speed", "T", "2e5 K", ""},
    {"A puzzle from astronomy club:\nMean speed of protons, T = 2e5 K.", "thermal_speed", "T", "2e5 K", ""},
    {"Old values:\n- parallax: 5 mas\nHow far away is the star?", "parallax_distance", "p", "", "'Old'"},
    {"Dear helper,\nWhat is the effective temperature of a star with L = 5.2e4 Lsun and R = 12 Rsun?",
     "effective_temperature", "R", "12 Rsun", ""},
    {"Hello, friends,\nUpper hybrid frequency for n = 1e12 m^-3 and B = 50000 nT?", "upper_hybrid_frequency", "B",
     "50000 nT", ""},
    // Words before a mark are the figure's, not the next one's.
    {"z at lookback time 500 Myr, H0=67 and rising, Om=0.32", "redshift_at_lookback_time", "H0", "", "'rising'"},
    // Sentences of the asker's own, in any English: greetings and thanks of a region, a need, a wish, an
    // idiom, what they own and what they are stuck on.
    {"Wah gwaan! The parallax is 5 mas. How far away is the star? Good onya, bredren.", "parallax_distance", "p", "5 mas", ""},
    {"It's pure dreich out there. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. How far away is the star? Much obliged.", "parallax_distance", "p", "5 mas", ""},
    {"Please, I need your help. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Distance of a star of parallax 5 mas\nI need it for my coursework.", "parallax_distance", "p", "5 mas", ""},
    {"Distance of a star of parallax 5 mas\nI'm listening.", "parallax_distance", "p", "5 mas", ""},
    {"I hope this isn't a daft question. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. How far away is the star? Fingers crossed!", "parallax_distance", "p", "5 mas", ""},
    {"Here's what I'm stuck on:\nthe parallax is 5 mas; how far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"May your skies be clear. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"My granddad used to grind his own mirrors. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p",
     "5 mas", ""},
    // But a sentence of the asker's own that guesses or doubts takes the figures off.
    {"Distance of a star of parallax 5 mas\nI guessed.", "parallax_distance", "p", "", ""},
    {"The parallax is 5 mas. How far away is the star? I doubt it.", "parallax_distance", "p", "", ""},
    {"The parallax is 5 mas. I hope that isn't wrong. How far away is the star?", "parallax_distance", "p", "", ""},
    {"My telescope is broken. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "", "'broken'"},
    // "Out of date" is outdated, wherever it is said; so is what a clause set off after a value put
    // in the place of another says of it, and what someone is said to reckon of "that".
    {"The parallax is 5 mas, now out of date. How far away is the star?", "parallax_distance", "p", "", "'out'"},
    {"Figures from my notebook, long out of date.\nDeneb: parallax 3 mas\nWhat is Deneb's distance?", "parallax_distance",
     "p", "", ""},
    {"The parallax is 5 mas. How far away is the star? My atlas is out of date.", "parallax_distance", "p", "", ""},
    {"The parallax is 5 mas. How far away is the star? My atlas is up to date.", "parallax_distance", "p", "5 mas", ""},
    {"m = 12.5 and M = 4.8, sorry, I meant M = 5.8, which is the ceiling. How far is it in light years?",
     "distance_from_distance_modulus", "M", "", ""},
    {"m = 12.5 and M = 4.8, sorry, I meant M = 5.8, which is right. How far is it in light years?",
     "distance_from_distance_modulus", "M", "5.8", ""},
    {"Black hole of 12 solar masses. Well, my brother reckons that's from an old book. What's its Schwarzschild radius?",
     "schwarzschild_radius", "M", "", ""},
    // The words before the word that joins the next value on are this one's.
    {"A planet orbits a star with T_eff = 4800 K, up from before and R_* = 0.7 Rsun at a = 0.05 au. Its Bond albedo is "
     "0.35. What is its equilibrium temperature?",
     "planet_equilibrium_temperature", "T_star", "", ""},
    {"A planet orbits a star with T_eff = 4800 K and R_* = 0.7 Rsun at a = 0.05 au. Its Bond albedo is 0.35. What is its "
     "equilibrium temperature?",
     "planet_equilibrium_temperature", "T_star", "4800 K", ""},
    // The way a value goes is said of it, though the word names what the capability computes.
    {"Rising and setting: dec = 20 deg and rising, lat = 35 deg", "rise_set_hour_angle", "dec", "", "'rising'"},
    // A short line with no mark over the lines of values heads them as one with a colon does; a line
    // that says something of its own, with a subject and a verb, is read word by word.
    {"Old figures from my notebook\nDeneb: parallax 3 mas\nHow far away is Deneb?", "parallax_distance", "p", "", "'Old'"},
    {"OLD FIGURES FROM MY 1985 NOTEBOOK (long out of date):\nDeneb: parallax 3 mas\nHow far away is Deneb?",
     "parallax_distance", "p", "", "'OLD'"},
    {"My data\nparallax 5 mas\nhow far is the star", "parallax_distance", "p", "5 mas", ""},
    {"Hi there\nThe parallax is 5 mas\nHow far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"hi im doing a project on stars for school\nthe parallax is 5 mas\nhow far away is it", "parallax_distance", "p", "5 mas",
     ""},
    // A sentence before the figures that speaks of those to come is said of each of them.
    {"The figures below are rough guesses. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "",
     "'rough'"},
    {"These values are averages. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "",
     "'averages'"},
    {"Old figures from my 1985 notebook. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "",
     "'Old'"},
    {"These are upper limits. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "", ""},
    {"I got these numbers from my textbook. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p",
     "5 mas", ""},
    {"Here are the numbers from my homework. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p",
     "5 mas", ""},
    {"I need help with some numbers. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"Grand so, here's the figures I have.\nB = 50000 nT\nWhat's the electron gyrofrequency, like?", "gyrofrequency", "B",
     "50000 nT", ""},
    {"The values below come from my Gaia query this morning.\nparallax 4.73 mas\nDistance in light-years?",
     "parallax_distance", "p", "4.73 mas", ""},
    {"my workings so far\nRp = 1.2 Rjup\nRs = 0.9 Rsun\nwhat transit depth in ppm do I expect?", "transit_depth", "Rp",
     "1.2 Rjup", ""},
    // A heading in capitals is read in its words, not as names; a year it dates the values with, where
    // the question asks of now, is another time's; a result's thing in it asks nothing.
    {"MADE-UP PRACTICE NUMBERS - NOT THE REAL PLANET\nRp = 2 Rjup\nRs = 1 Rsun\n\nWhat's the actual transit depth of "
     "WASP-12b?",
     "transit_depth", "Rs", "", "'MADE-UP'"},
    {"from my 1998 notes:\nm = 10.5\nM = -1.2\n\nHow far away is that Cepheid now?", "distance_from_distance_modulus", "m",
     "", "'1998'"},
    {"Upper-hybrid frequency in Hz: B = 0.25 G, electron density 2e5 cm^-3", "upper_hybrid_frequency", "B", "0.25 G", ""},
    // What comes before the figures speaks of them from the start of its clause, after a word said
    // first ("Fair warning,"), of all of them ("All of the following"), or line by line.
    {"Fair warning, these are from an old textbook.\nH0 = 100 km/s/Mpc\nOmega_m = 1\n\nWhat is the critical density of "
     "the universe today?",
     "critical_density", "H0", "", "'old'"},
    {"All of the following are upper limits.\nB = 0.5 gauss\nn = 1e9 cm^-3\nWhat's the upper hybrid frequency in the flare "
     "loop?",
     "upper_hybrid_frequency", "n", "", ""},
    {"I've been reading a library book on the cosmos. Vega's parallax is 130.23 mas. Distance in light-years?",
     "parallax_distance", "p", "130.23 mas", ""},
    // A later sentence that names a quantity speaks of its figure, in whichever line stated it, and
    // after a word said first ("Oops,"); a figure said to be another body's is not this one's.
    {"Work out the lookback time to GN-z11 for me.\nz = 11.1\nH0 = 70\nOmega_m = 0.3\nThe redshift is the old "
     "photometric one, it got remeasured later.",
     "lookback_time", "z", "", "'old'"},
    {"Equilibrium temperature of the Earth?\nT_star = 5772 K\nR_star = 1 Rsun\na = 0.72 au\nOops, the orbital distance I "
     "put is Venus's.",
     "planet_equilibrium_temperature", "a", "", "'Venus's'"},
    {"Equilibrium temperature of the Earth? T_star = 5772 K, R_star = 1 Rsun, a = 1 au, Bond albedo 0.3. Oops, the orbital "
     "distance is right.",
     "planet_equilibrium_temperature", "a", "1 au", ""},
    // A footnote is said of the number its mark follows, whatever the mark ("[1]", "**", "(1)"); the
    // mark is no value of the question.
    {"What's the magnetic pressure in the Earth's magnetotail lobe right now?\nB = 20 nT [1]\n\n[1] typical value, not "
     "today's",
     "magnetic_pressure", "B", "", ""},
    {"What's the upper hybrid frequency in the plasma sheet right now?\nB = 10 nT\nn = 0.3 cm^-3 **\n\n** long-term "
     "average",
     "upper_hybrid_frequency", "n", "", ""},
    {"Luminosity of Rigel:\nR = 78.9 Rsun\nT = 12100 K (1)\n\n(1) value from the 1970s, since revised", "stellar_luminosity",
     "T", "", "'revised'"},
    {"Magnetic pressure? B = 20 nT [1]\n[1] measured by the magnetometer", "magnetic_pressure", "B", "20 nT", ""},
    {"Magnetic pressure? B = 20 nT (1)\n(1) measured by the magnetometer", "magnetic_pressure", "B", "20 nT", ""},
    // What someone did to the figure right before ("I just picked that"), the figure said again by its
    // number ("the 10"), a word of a role in capitals for emphasis ("NOT MEASURED") and a "what" that
    // says what something is, in a heading, are read as said of the figure.
    {"The Cepheid's apparent magnitude is 15.2. Its absolute magnitude I took as -4. I just picked that, to be honest. How "
     "far away is the Cepheid?",
     "distance_from_distance_modulus", "M", "", "'picked'"},
    {"Luminosity 10 Lsun, temperature of the brighter star 6500 K. But the 10 is for the whole group together, both stars "
     "of the binary. What's the radius of the brighter star?",
     "stellar_radius", "L", "", ""},
    {"NOT MEASURED, just what the sim assumed:\nT_star = 5800 K\nR_star = 1 Rsun\na = 1 au\n\nWhat's the equilibrium "
     "temperature of Kepler-22b?",
     "planet_equilibrium_temperature", "T_star", "", "'NOT'"},
    // Of two inputs of one value, the words are said of the one whose name is said before it.
    {"The declination of object 1 is 0 deg [1].\n[1] an upper limit. The right ascension of object 1 is 0 deg, the right "
     "ascension of object 2 is 90 deg and the declination of object 2 is 0 deg. What is the separation?",
     "angular_separation", "dec1", "", "'upper'"},
    {"Star temp 2566 K, radius 0.119 Rsun, orbital distance 0.02925 au, albedo 0.3. I just pencilled the albedo in, no "
     "idea really. Eq temperature?",
     "planet_equilibrium_temperature", "A", "", "'pencilled'"},
    // A later sentence that asks for a better figure says the one stated is not good enough; one that
    // needs "it" needs the answer.
    {"The parallax is 5 mas. I need a better value. How far away is the star?", "parallax_distance", "p", "", "'better'"},
    {"The parallax is 5 mas. A more accurate figure would help. How far away is the star?", "parallax_distance", "p", "",
     ""},
    {"The parallax is 5 mas. I need it for my coursework. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    // The book the question comes from is its source, not another case.
    {"The parallax in my textbook is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"The parallax is 5 mas. These numbers are from the textbook. How far away is the star?", "parallax_distance", "p",
     "5 mas", ""},
    {"In my 1960s astronomy handbook, the star's distance is 300 parsecs. Its apparent magnitude is 7.1. What's its "
     "absolute magnitude?",
     "absolute_magnitude", "d", "300 pc", ""},
    // A decade is a time, not a number of seconds: one the asker's life is of costs nothing; one the
    // figure is of, where the question asks of now, dates it, in its frame or after it, and the
    // message quotes it whole.
    {"I've been stargazing since the 1970s. The parallax is 5 mas. How far away is the star?", "parallax_distance", "p",
     "5 mas", ""},
    {"Back in the 70s the big sunspot group had a field of 3000 G. What's the magnetic pressure in the sunspot now?",
     "magnetic_pressure", "B", "", "'70s'"},
    {"The parallax was 5 mas in the 1990s. How far away is the star today?", "parallax_distance", "p", "", "'1990s'"},
    {"In my 1960s handbook, and that's what it was years ago, the star's distance was 300 parsecs. Its apparent magnitude "
     "is 7.1 tonight. What's its absolute magnitude?",
     "absolute_magnitude", "d", "", "'ago'"},
    // A frame of an earlier time told in the past is said of every value of its clause, where the
    // question asks of another time and tells of no change since.
    {"Before the flare, the loop had n = 1e15 m^-3 and B = 100 G. What's the upper hybrid frequency now, during the "
     "flare?",
     "upper_hybrid_frequency", "B", "", "'Before'"},
    {"Before its escape burn, a spacecraft circles Mars (M = 6.42e23 kg) at r = 3800 km. What is its circular orbital "
     "speed?",
     "escape_delta_v", "r", "3800 km", ""},
    // A sentence before the figures that speaks of the next line is said of that line's figures only;
    // a relative "which" in a heading asks nothing.
    {"I copied the next line from the wrong row of the table, so it's for HD 189733, not HD 209458.\nRs = 0.76 Rsun\nThe "
     "planet's radius is 1.38 Rjup. What's the transit depth of HD 209458 b?",
     "transit_depth", "Rs", "", ""},
    {"Below is the parallax I found in my 1990s astronomy textbook, which Gaia has since revised:\np = 3.2 mas\nHow far "
     "away is the star now?",
     "parallax_distance", "p", "", "'revised'"},
    // An extreme said of the figures to come is said of them, where the question asks of another time.
    {"Below is the field strength at solar maximum; it's much weaker now.\nB = 0.3 T\nWhat's the electron gyrofrequency "
     "in that sunspot today?",
     "gyrofrequency", "B", "", "'maximum'"},
    {"Below is the field strength at the peak of the run.\nB = 0.3 T\nWhat's the electron gyrofrequency at the peak of "
     "the run?",
     "gyrofrequency", "B", "0.3 T", ""},
    // Words of chat and of English around the world that no dictionary lists are read as words, in a
    // sentence of their own; in a number's slot they say nothing that makes it the value.
    {"Habari! Kindly assist. The parallax is 5 mas. How far away is the star? Asante sana.", "parallax_distance", "p",
     "5 mas", ""},
    {"Diolch yn fawr! The parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "5 mas", ""},
    {"ngl the parallax is 5 mas. How far away is the star?", "parallax_distance", "p", "", "'ngl'"},
    // The dialects' "with", "to", "from" link a figure as their English words do; "worked out" states one.
    {"Och, I've a wee question for ye. A supergiant wi' an absolute bolometric magnitude of -9.2: how many solar "
     "luminosities is that? Ta very much.",
     "luminosity_from_bolometric_magnitude", "M_bol", "-9.2", ""},
    {"In our lab practical we've got a Cepheid with an apparent magnitude of 14.8, and from its period we've worked out "
     "an absolute magnitude of -4.1. How far away is it in parsecs?",
     "distance_from_distance_modulus", "M", "-4.1", ""},
    // A body's adjective is said of that body: the Moon's distance is not the Sun's.
    {"The Sun's diameter is 1.39e6 km. The lunar distance is 384,400 km. How big does the Sun look in degrees from "
     "Earth?",
     "angular_size", "d", "", "'lunar'"},
    {"The lunar diameter is 3474 km and the distance is 384,400 km. How big does the Moon look from Earth?", "angular_size",
     "d", "384400 km", ""},
    // A place in a body a figure is of is not another place the question asks at.
    {"Earth's field at the surface is about 50,000 nT. What's the gyroradius of a proton at 500 km/s out at the "
     "magnetopause?",
     "gyroradius", "B", "", "'surface'"},
    {"The field at the equator is 30000 nT. What is the magnetic pressure at the poles in nPa?", "magnetic_pressure", "B", "",
     "'equator'"},
    {"The field at the equator is 30000 nT. What is the magnetic pressure at the equator in nPa?", "magnetic_pressure", "B",
     "30000 nT", ""},
    {"The umbra of this sunspot has a field of 3000 G. What's the magnetic pressure out in the penumbra?",
     "magnetic_pressure", "B", "", "'umbra'"},
    {"The umbra of this sunspot has a field of 3000 G. What's the magnetic pressure in the umbra?", "magnetic_pressure",
     "B", "3000 G", ""},
    // Another entry of the catalogue the question asks of is another object, as subject or in a later clause.
    {"What's the lookback time to NGC 3310? z = 0.0033, but that was for NGC 4472. Hubble constant 70, Omega_m 0.3.",
     "lookback_time", "z", "", "'NGC 4472'"},
    {"The NGC 4472 redshift is 0.0033. What's the lookback time to NGC 3310 with H0 = 70 and Omega_m = 0.3?",
     "lookback_time", "z", "", "'NGC 4472'"},
    {"The NGC 3310 redshift is 0.0033. What's the lookback time to NGC 3310 with H0 = 70 and Omega_m = 0.3?",
     "lookback_time", "z", "0.0033", ""},
    // "actually" said of a verb in a clause ("where I actually am") corrects no figure with the one the question asks with.
    {"Imagine I were observing from latitude 10 deg, just a what-if. From where I actually am, how high does Vega (dec "
     "38.78 deg) culminate?",
     "culmination_altitude", "lat", "", ""},
    // A change right before a figure makes it a change by so much, in the clause that asks too; "rose to" puts a value.
    {"What is the gyrofrequency of an electron in a went down 0.5 G magnetic field", "gyrofrequency", "B", "", "'down'"},
    {"The field was raised to 0.5 G. What is the gyrofrequency of an electron?", "gyrofrequency", "B", "0.5 G", ""},
    // Another thing's figure said after the value in the sentence that asks, where it asks of no such thing.
    {"What is the airmass at a zenith angle zen = 30 deg, the figure for its twin", "airmass_extinction", "zen", "", "'twin'"},
    // "would be" after a figure makes it the value of a case supposed; asked with "would", the question stays read.
    {"What is the Einstein radius of a lens of M = 1 Msun at D_l = 2 kpc, or so it would be if the star were nearer in "
     "front of a source at D_s = 8 kpc",
     "einstein_radius", "D_l", "", "'would'"},
    {"With M = 1 Msun and D_l = 2 kpc, D_s = 8 kpc, what would the Einstein radius be?", "einstein_radius", "D_l", "2 kpc",
     ""},
    // A month and year after a figure date it where the question asks of now; "right now" asks of now.
    {"Betelgeuse dropped to apparent magnitude 1.6 during the Great Dimming in February 2020. Taking its distance as 168 pc, "
     "what is its absolute magnitude right now?",
     "absolute_magnitude", "m", "", "'1.6 during the Great Dimming' is a value of another time"},
    {"Betelgeuse has apparent magnitude 0.5. Taking its distance as 168 pc, what is its absolute magnitude right now?",
     "absolute_magnitude", "m", "0.5", ""},
    // A supposed case, "what-if", and a figure disputed in its own apposition.
    {"In a what-if run we placed the cluster at z = 1.5. With a Hubble constant of 70 km/s/Mpc and matter density 0.3, "
     "what's the lookback time to the cluster?",
     "lookback_time", "z", "", "'what-if'"},
    {"Effective temperature of Proxima Centauri with L = 0.0017 Lsun and R = 0.154 Rsun, a radius the interferometry group "
     "contests.",
     "effective_temperature", "R", "", "'contests'"},
    // A rival figure others give in the same breath leaves which one is meant unsure; a count is no rival.
    {"How old was the universe at z = 10? Some people say H0 = 67, others say 73.", "age_at_redshift", "H0", "", "'others'"},
    {"The parallax is 5 mas, like the other 3 stars in the group. How far away is the star?", "parallax_distance", "p",
     "5 mas", ""},
    // A figure named again by its number is what the words after it are said of.
    {"Comoving volume within z = 2 for H0 = 67 and Omega_m 0.32; actually the 0.32 is a typo in my notes.", "comoving_volume",
     "Om", "", "'typo'"},
    // A word's dot before a comma ends its sentence; what the next says of "it" is said of the figures before.
    {"Julian date: year = 1969, month = 7. It is a median., day = 16, hour = 13, minute = 32", "julian_date", "month", "",
     "'median'"},
    // An "it" after the name of a stated quantity, in its own sentence, is that quantity's figure.
    {"How far is RR Lyrae?\nm = 7.1\nM = 0.6\nThe apparent magnitude is an average over the pulsation, it keeps changing.",
     "distance_from_distance_modulus", "m", "", ""},
};

TEST(AskSaidOf, EveryWordSaidOfANumberStatesItIsTheValue) {
    for (const SaidOf& c : cases) expect_said_of(c);
}

// Words in brackets on the last value of a list, a clause said in the singular after it, and what
// follows a value's own name ("0.3 mag of extinction back then") are said of that value alone: it
// leaves the form, and the values before it stay.
TEST(AskSaidOf, WordsOnTheLastValueOfAListAreItsOwn) {
    struct Case {
        const char* question;
        const char* capability;
        const char* kept;
        const char* kept_value;
        const char* dropped;
    };
    const Case cases[] = {
        {"Total transit duration in hours: P = 3.5 d, a = 0.045 au, Rs = 1.1 Rsun, Rp = 1.3 Rjup (for a different star), "
         "i = 87°",
         "transit_duration", "Rs", "1.1 Rsun", "Rp"},
        {"Using H0 = 67.7 and Om = 0.31, which is the primary's value. What lookback time in Gyr at z = 1.35?",
         "lookback_time", "H0", "67.7", "Om"},
        {"A Cepheid with M = -4.0 appears at m = 18.5, with 0.3 mag of extinction back then. Distance?",
         "distance_from_distance_modulus", "m", "18.5", "A"},
    };
    for (const Case& c : cases)
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            EXPECT_EQ(text(r, "capability"), c.capability) << label;
            EXPECT_NE(text(r, "outcome"), "SOLVED") << label;
            EXPECT_EQ(input(r, c.kept), c.kept_value) << label;
            EXPECT_EQ(input(r, c.dropped), "<none>") << label;
        }
}

// The list of words that say a figure is the value shares no word with any list of words that
// make a figure no value (a bound, a rejection, another case, an uncertainty, a contrast), nor with
// the words that make a figure another case's, time's or thing's.
TEST(AskSaidOf, TheWordsThatStateAValueAreNoWordsOfARole) {
    std::set<std::string_view> roles;
    for (std::string_view w : no_value_word_lists()) roles.insert(w);
    for (std::string_view w : value_word_list()) {
        EXPECT_FALSE(roles.contains(w)) << w;
        QuestionToken t;
        t.text = t.lower = std::string(w);
        EXPECT_FALSE(no_value_role_word(t)) << w;
    }
    for (std::string_view w : {"old", "previous", "normal", "average", "median", "total", "wobble", "change", "limit",
                               "ceiling", "target", "default", "superseded", "last", "rival", "typical", "mean"})
        EXPECT_FALSE(stating_word(w)) << w;
}

// Whether a word is English is the dictionary's to say, American and British spellings alike;
// an invented word is none.
TEST(AskSaidOf, TheDictionaryTellsAnEnglishWord) {
    ASSERT_EQ(english_dictionary_problem(), "") << "the dictionaries of hunspell-en-us and hunspell-en-gb";
    for (std::string_view w : {"adores", "Madam", "photographed", "awaiting", "colour", "color", "whilst", "don't"})
        EXPECT_TRUE(english_word(w)) << w;
    for (std::string_view w : {"zorbled", "flimbed", "quaxing", "Zorblingly"}) EXPECT_FALSE(english_word(w)) << w;
}

}  // namespace
}  // namespace vel::astro
