// The catalogue: the reader's records and faults, and the embedded document as the
// program keeps it (the built-in model's entry alone, its topics and rows in stored order).
#include "data/data.hpp"

#include "runtime/value.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel::desk {
namespace {

// The smallest complete document: a model with its six fields, and one topic whose rows are arrays
// of id, title and kind.
const char* const one_model = R"([{"id": "m", "display": "M", "field": "F", "summary": "S", "version": "1",
    "topics": [{"name": "T", "caps": [["a", "Alpha", "procedure"], ["b", "Beta", "formula"]]}]}])";

TEST(CatalogueReader, ReadsModelsTopicsAndRowsInStoredOrder) {
    // The reader returns either the models or an error text, so the result has to be tested before
    // it is dereferenced.
    auto models = read_catalogue(one_model);
    ASSERT_TRUE(models) << models.error();
    ASSERT_EQ(models->size(), 1u);
    const IndexModel& m = models->front();
    EXPECT_EQ(m.id, "m");
    EXPECT_EQ(m.display, "M");
    EXPECT_EQ(m.field, "F");
    EXPECT_EQ(m.summary, "S");
    EXPECT_EQ(m.version, "1");
    ASSERT_EQ(m.topics.size(), 1u);
    EXPECT_EQ(m.topics[0].name, "T");
    ASSERT_EQ(m.topics[0].caps.size(), 2u);
    EXPECT_EQ(m.topics[0].caps[1].id, "b");
    EXPECT_EQ(m.topics[0].caps[1].title, "Beta");
    EXPECT_EQ(m.topics[0].caps[1].kind, "formula");
}

TEST(CatalogueReader, SkipsUnknownKeysAndTakesRecordsWrittenAsArrays) {
    // In the object form, unknown keys are passed over with whatever is nested in them, and the
    // known ones may come in any order: here "caps" stands before "name". In the array form
    // position alone decides: id, display, field, summary, version, topics.
    auto models = read_catalogue(R"([
        {"extra": {"nested": [1, {"x": null}]}, "id": "m", "display": "M", "field": "F", "summary": "S",
         "version": "1", "topics": [{"caps": [], "more": [], "name": "T"}]},
        ["n", "N", "G", "U", "2", [["U", [["c", "Ça va", "procedure"]]]]]])");
    ASSERT_TRUE(models) << models.error();
    ASSERT_EQ(models->size(), 2u);
    EXPECT_EQ((*models)[0].topics[0].name, "T");
    EXPECT_TRUE((*models)[0].topics[0].caps.empty());
    EXPECT_EQ((*models)[1].version, "2");
    // Titles outside ASCII come back as written.
    EXPECT_EQ((*models)[1].topics[0].caps[0].title, "Ça va");
}

TEST(CatalogueReader, EachFaultIsNamedWithItsPlace) {
    // The fault is the beginning of the expected error, so a case may leave out the place where
    // only the description matters.
    struct Case {
        const char* text;
        const char* fault;
    };
    // The places follow the point where a fault is noticed. A repeated key is reported at its own
    // opening quotation mark, column 14 in the first case; a missing field only at the closing
    // brace of the record, column 72 in the second, since it could still have come until then. A
    // text that ends early is reported at its last character, so "[" gives column 1.
    const Case cases[] = {
        {R"([{"id": "a", "id": "b"}])", "duplicate field `id` at line 1 column 14"},
        {R"([{"id": "m", "display": "M", "field": "F", "summary": "S", "topics": []}])",
         "missing field `version` at line 1 column 72"},
        {R"([{"id": "m", "display": "M", "field": "F", "summary": "S", "version": "1"}])", "missing field `topics`"},
        {R"([5])", "invalid type: number, expected struct IndexModel"},
        {R"([["m", "M", "F", "S", "1"]])", "invalid length 5, expected struct IndexModel with 6 elements"},
        {R"([["m", "M", "F", "S", "1", [true]]])", "invalid type: boolean, expected struct IndexTopic"},
        {R"([["m", "M", "F", "S", "1", [["T"]]]])", "invalid length 1, expected struct IndexTopic with 2 elements"},
        {R"([["m", "M", "F", "S", "1", [["T", [["a", "A"]]]]]])", "invalid length 2, expected a tuple of size 3"},
        {R"([["m", "M", "F", "S", "1", [["T", [["a", "A", "p", "q"]]]]]])",
         "invalid length 4, expected a tuple of size 3"},
        {R"([["m", "M", "F", "S", "1", [["T", ["a"]]]]])", "invalid type: string, expected a tuple of size 3"},
        {R"([["m", "M", "F", "S", "1", [["T", [["a", 1, "p"]]]]]])", "invalid type: number, expected a string"},
        {R"([["m", "M", "F", "S", "1", {"T": []}]])", "invalid type: map, expected a sequence"},
        {R"([["m", "M", "F", "S", "1", [["T", {}]]]])", "invalid type: map, expected a sequence"},
        {R"({})", "invalid type: map, expected a sequence at line 1 column 1"},
        {R"([{"id": null}])", "invalid type: null, expected a string"},
        {"[]\n x", "trailing characters at line 2 column 2"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {R"([["m", "M", "F", "S", "1", []])", "EOF while parsing a list at line 1 column 30"},
        {R"([{"id": "m")", "EOF while parsing an object at line 1 column 11"},
        {R"([{"id": "m",)", "EOF while parsing a value at line 1 column 12"},
        {R"([{"id")", "EOF while parsing an object at line 1 column 6"},
        {R"([{"id": "m",}])", "trailing comma"},
    };
    for (const Case& c : cases) {
        auto models = read_catalogue(c.text);
        ASSERT_FALSE(models) << c.text;
        EXPECT_TRUE(models.error().starts_with(c.fault)) << c.text << "\n  gives: " << models.error();
        // Cases that give no place must still report one; this catches an error returned without
        // it.
        EXPECT_NE(models.error().find(" at line "), std::string::npos) << models.error();
    }
}

// Strings, numbers and words inside a record are read by the same steps as any JSON
// text, so a fault in them has the JSON reader's description and place.
TEST(CatalogueReader, LexicalFaultsMatchTheJsonReader) {
    // The list covers unknown and incomplete escapes, unpaired surrogates, a raw line break inside
    // a string, bytes that are not valid UTF-8 (a stray byte, an overlong form, an encoded
    // surrogate), malformed numbers and misspelt words.
    const char* const values[] = {
        R"("a\qb")", R"("\udc00")", R"("\ud800\u0041")", R"("\ud800x")", R"("\u12")", "\"a\nb\"", "\"\xff\"",
        "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "01", "1.", "1.x", "1e+", "1ex", "-", "-x", "nul", "trux", "fals",
    };
    for (const char* value : values) {
        // The value sits under a key the catalogue does not know, so the test also proves that
        // skipped values are checked. The record lacks most of its fields as well, but the reader
        // meets the bad value before the closing brace, and so reports that fault first.
        const std::string text = std::string(R"([{"id": "m", "extra": )") + value + "}]";
        auto json = parse_json(text);
        ASSERT_FALSE(json) << text;
        auto models = read_catalogue(text);
        ASSERT_FALSE(models) << text;
        // The whole message is compared, place included, so a change to the wording or the column
        // counting of one reader has to be made in both.
        EXPECT_EQ(models.error(), json.error().message()) << text;
    }
}

TEST(CatalogueReader, ColumnsCountCharactersNotBytes) {
    auto models = read_catalogue("[\"é\", 5]");
    ASSERT_FALSE(models);
    // The quotation mark opening "é" is character 2 of its line, not byte 2.
    EXPECT_EQ(models.error(), "invalid type: string, expected struct IndexModel at line 1 column 2");
    // The letter é takes two bytes in UTF-8, so the second key opens at character 14 but at byte
    // 15, and a count of bytes would fail here. The number after it is never judged: the repeated
    // key is reported before its value is read.
    models = read_catalogue("[{\"id\": \"é\", \"id\": 1}]");
    ASSERT_FALSE(models);
    EXPECT_EQ(models.error(), "duplicate field `id` at line 1 column 14");
}

// ---- the embedded catalogue -----------------------------------------------------------------

TEST(EmbeddedCatalogue, KeepsTheBuiltInModelAlone) {
    const auto& models = catalogue();
    // Both calls must give the same object, not an equal copy, so that references into the
    // catalogue stay usable.
    EXPECT_EQ(&catalogue(), &models);
    ASSERT_EQ(models.size(), 1u);
    const IndexModel& astronomy = models.front();
    EXPECT_EQ(astronomy.id, "astronomy");
    EXPECT_EQ(astronomy.display, "Astronomy");
    EXPECT_EQ(astronomy.field, "Physical Sciences");
    // This is the model's version as the embedded document states it, separate from the program's
    // version that the command line prints; a new document needs a new value here.
    EXPECT_EQ(astronomy.version, "1.0.3");
    EXPECT_EQ(astronomy.summary,
              "celestial mechanics and orbits, stellar properties, blackbody radiation, magnitudes and distances, "
              "cosmology basics, the Sun and space environment and plasma parameters");
}

TEST(EmbeddedCatalogue, TopicsAndRowsStandInTheirListedOrder) {
    // Topics by name, rows by title regardless of case, which is why the ids look unsorted.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Compact objects", {"schwarzschild_radius"}},
        {"Cosmology",
         {"age_at_redshift", "angular_size_at_redshift", "comoving_volume", "cosmological_distances", "critical_density",
          "lookback_time", "recession_velocity_from_redshift", "redshift_from_wavelengths", "redshift_at_lookback_time"}},
        {"Distances and magnitudes",
         {"absolute_magnitude", "distance_unit_conversion", "combined_magnitude", "distance_from_flux",
          "parallax_distance", "distance_from_distance_modulus", "flux_ratio_from_magnitudes",
          "magnitude_difference_from_flux_ratio"}},
        {"Exoplanets", {"radial_velocity_semi_amplitude", "transit_depth", "transit_duration"}},
        {"Gravitational lensing", {"einstein_radius"}},
        {"Observing", {"airmass_extinction", "angular_size", "linear_size_from_angle"}},
        {"Orbits",
         {"plane_change_delta_v", "escape_delta_v", "hohmann_transfer", "binary_star_masses", "orbit_from_state",
          "kepler_position_at_time", "apsis_speeds", "time_of_flight"}},
        {"Planets", {"planet_equilibrium_temperature", "atmospheric_scale_height"}},
        {"Plasma physics",
         {"alfven_speed", "debye_length", "gyrofrequency", "gyroradius", "inertial_length", "lower_hybrid_frequency",
          "magnetic_pressure", "debye_number", "plasma_beta", "plasma_frequency", "thermal_speed",
          "upper_hybrid_frequency"}},
        {"Positional astronomy",
         {"altaz_from_hadec", "culmination_altitude", "angular_separation", "position_angle", "rise_set_hour_angle"}},
        {"Stars",
         {"bolometric_magnitude_from_luminosity", "apparent_bolometric_magnitude", "effective_temperature",
          "free_fall_time", "saha_hydrogen_ionization", "luminosity_from_bolometric_magnitude", "stellar_luminosity",
          "stellar_radius"}},
        {"Telescopes", {"rayleigh_resolution", "light_gathering_power", "camera_pixel_scale", "telescope_magnification"}},
        {"Time", {"calendar_date_from_julian_date", "sidereal_time", "julian_date"}},
    };
    const IndexModel& astronomy = catalogue().front();
    // This check is fatal because the loop below indexes the document's topics by the positions of
    // the expected list.
    ASSERT_EQ(astronomy.topics.size(), expected.size());
    std::size_t rows = 0;
    for (std::size_t t = 0; t < expected.size(); ++t) {
        const IndexTopic& topic = astronomy.topics[t];
        EXPECT_EQ(topic.name, expected[t].first);
        std::vector<std::string> ids;
        for (const CapabilityRow& row : topic.caps) {
            ids.push_back(row.id);
            EXPECT_EQ(row.kind, "procedure") << row.id;
        }
        // Comparing the whole list of ids catches a missing, added or moved row at once, and the
        // topic's name says where.
        EXPECT_EQ(ids, expected[t].second) << topic.name;
        rows += topic.caps.size();
    }
    // The total equals the number of procedures that the capability form test expects of the
    // model, so the two change together.
    EXPECT_EQ(rows, 67u);
}

// Of the four entries only the one whose id is exactly "astronomy" is kept. "Astronomy" with a
// capital is dropped like the unrelated ones, and its display text "Other" would show up below if
// ids were compared without regard to case.
TEST(LoadCatalogue, KeepsOnlyTheBuiltInModelsInTheirStoredOrder) {
    const auto models = load_catalogue(R"([["aardvark", "A", "F", "S", "1", []],
        ["astronomy", "Astronomy", "F", "S", "1", [["T", [["x", "X", "procedure"]]]]],
        ["Astronomy", "Other", "F", "S", "1", []], ["zoology", "Z", "F", "S", "1", []]])");
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].display, "Astronomy");
    EXPECT_EQ(models[0].topics[0].caps[0].id, "x");
}

// Unlike read_catalogue, which hands back its fault, load_catalogue throws AbnormalStop, because
// the program cannot go on without its own index.
TEST(LoadCatalogue, ADamagedDocumentStopsWithTheReadersFault) {
    try {
        (void)load_catalogue(R"([{"id": "astronomy"}])");
        // Without this line a call that returned normally would let the test pass.
        FAIL() << "a damaged catalogue must stop the program";
    } catch (const AbnormalStop& stop) {
        // The reader's message is carried inside the quotation marks unchanged. Of the five fields
        // the record lacks, display is named, the first in the record's order, and column 20 is
        // the closing brace.
        EXPECT_STREQ(stop.what(), R"(the bundled index is valid: "missing field `display` at line 1 column 20")");
    }
}

// ---- window title and application id ----------------------------------------------------------

TEST(ProgramNames, ComeFromTheCatalogueAndTheBuiltInEntry) {
    // Without an argument the title is made from the embedded catalogue; the calls below hand in
    // lists of their own.
    EXPECT_EQ(window_title(), "VELMOR Astronomy");
    EXPECT_EQ(app_id(), "velmor-astronomy");
    // Ids compare exactly: a capital letter is another model.
    auto other = read_catalogue(R"([["Astronomy", "Star gazing", "F", "S", "1", []]])");
    ASSERT_TRUE(other) << other.error();
    // When no entry has the built-in model's id, the title is the program's name alone, and an
    // empty list gives the same.
    EXPECT_EQ(window_title(*other), "VELMOR");
    EXPECT_EQ(window_title({}), "VELMOR");
    // The list now holds the real entry second. Renaming the first one gives two entries with the
    // same id and different display texts, so the title shows which of them was taken.
    other->push_back(catalogue().front());
    other->front().id = "astronomy";
    // The first entry with the id wins.
    EXPECT_EQ(window_title(*other), "VELMOR Star gazing");
}

}  // namespace
}  // namespace vel::desk
