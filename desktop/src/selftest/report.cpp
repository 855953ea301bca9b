// The self-test's report: the table of models, the failure lists (cut so that a broken
// build does not flood the terminal; the summary always has the full counts), the question
// check, the off-screen formula check, the pass rule and the summary line.
#include "selftest/selftest.hpp"

#include "math/math.hpp"
#include "search/model_search.hpp"

#include <algorithm>
#include <cstdio>

namespace vel::desk {
namespace {

// These limits cut the printed lists only. Crashed capabilities are listed without a limit, and
// the summary counts come from the full vectors.
constexpr std::size_t listed_failures = 40;
constexpr std::size_t listed_formula_failures = 20;

double percent(std::uint64_t count, std::uint64_t of) {
    // A zero total divides by 1 instead, so 0 of 0 prints as 0.0% and not as NaN; 3 of 8 gives
    // 37.5.
    return 100.0 * static_cast<double>(count) / static_cast<double>(of == 0 ? 1 : of);
}

// The pointer refers into the catalogue that `setup` points to; null means there is no catalogue
// or no entry with this id.
const IndexModel* catalogue_entry(const SelfTestSetup& setup, std::string_view id) {
    if (setup.catalogue == nullptr) return nullptr;
    for (const IndexModel& m : *setup.catalogue)
        if (m.id == id) return &m;
    return nullptr;
}

// The models that have a catalogue entry, with their display documents.
template <class Visit>
void each_documented_model(const SelfTestSetup& setup, Visit visit) {
    // Visits in the order of `setup.models`. A model lacking either its entry or its document is
    // skipped silently, so it adds nothing to the totals of the question and formula checks.
    for (const BuiltinModel& entry : setup.models) {
        const IndexModel* listed = catalogue_entry(setup, entry.id);
        const ModelDoc* doc = setup.document ? setup.document(entry) : nullptr;
        if (listed != nullptr && doc != nullptr) visit(*listed, *doc);
    }
}

// Routes each documented example question and counts how often it leads back to the capability it
// was written for. It only prints: nothing is returned, so poor routing does not fail the run.
void ask_check(const SelfTestSetup& setup) {
    std::uint64_t questions = 0, own = 0, top6 = 0;
    each_documented_model(setup, [&](const IndexModel& listed, const ModelDoc& doc) {
        for (const auto& [key, cap] : doc.caps) {
            if (cap.question.empty()) continue;
            questions += 1;
            const RouteResult routed = route_question(cap.question);
            const auto* q = std::get_if<RoutedQuestion>(&routed);
            // A notice counts as a question asked but as neither kind of success, even if the
            // capability is among its hits.
            if (q == nullptr) continue;
            if (q->hit.model == listed.id && q->hit.key == key) {
                // A direct hit counts in both figures, so top6 is at least own: with 200
                // questions, 150 read as their own capability and 30 more found among the
                // alternatives, the line shows 150 (75.0%) and 180 (90.0%).
                own += 1;
                top6 += 1;
            } else if (std::ranges::any_of(q->alternatives, [&](const SearchHit& h) {
                           return h.model == listed.id && h.key == key;
                       }))
                top6 += 1;
        }
    });
    std::fprintf(setup.out,
                 "ASK example_questions=%llu read_as_own_capability=%llu (%.1f%%) own_in_top6=%llu (%.1f%%)\n",
                 static_cast<unsigned long long>(questions), static_cast<unsigned long long>(own),
                 percent(own, questions), static_cast<unsigned long long>(top6), percent(top6, questions));
}

// `formulas` lets the pass rule tell a run that checked something from one that found no formula
// at all; `failed` covers formulas and conditions together.
struct MathCheck {
    std::uint64_t formulas = 0;
    std::size_t failed = 0;
};

// Lays out each formula and condition tree with the real fonts and counts those that cannot be
// typeset. Dear ImGui works on a global current context, so the function swaps in its own and puts
// the previous one back at the end.
MathCheck math_check(const SelfTestSetup& setup) {
    std::uint64_t formulas = 0, typeset = 0, conditions = 0, typeset_conditions = 0;
    std::vector<std::string> failures;

    // One off-screen frame of a context of its own, no backend and no settings file.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    // Needed even after `CreateContext`, which hands the current context back to an earlier one if
    // there was any.
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep Dear ImGui from reading or writing its settings and log files during
    // the check.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // No backend fills in the display size and time step, and `NewFrame` needs usable values for
    // both.
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60.0f;
    // The fonts come built from the baked atlas; a frame needs no pixels of it.
    install_fonts(*context);
    ImGui::NewFrame();
    // Belongs to the temporary context, so it may be used only until `DestroyContext` below.
    const ImFontAtlas& fonts = *ImGui::GetIO().Fonts;

    each_documented_model(setup, [&](const IndexModel& listed, const ModelDoc& doc) {
        for (const auto& [key, cap] : doc.caps) {
            // A formula counts when it has text or a tree. One with text only is no failure; it
            // shows up as the difference `formulas - typeset`.
            if (!cap.eq.empty() || cap.math) formulas += 1;
            if (cap.math) {
                if (auto ok = check_formula(fonts, *cap.math, 21.0f)) typeset += 1;
                else failures.push_back(listed.id + "/" + key + ": " + ok.error());
            }
            conditions += cap.conditions.size();
            for (const std::optional<Json>& tree : cap.cond_math) {
                // A condition without a tree is shown as text and is not a failure; it is counted
                // in `conditions` only.
                if (!tree || tree->is_null()) continue;
                if (auto ok = check_formula(fonts, *tree, 15.5f)) typeset_conditions += 1;
                else failures.push_back(listed.id + "/" + key + " (condition): " + ok.error());
            }
        }
    });

    // The frame must be closed although nothing is rendered. Destroying the current context leaves
    // none current, so `previous` is restored last.
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);

    for (std::size_t i = 0; i < failures.size() && i < listed_formula_failures; ++i)
        std::fprintf(setup.out, "  formula not typeset: %s\n", failures[i].c_str());
    std::fprintf(setup.out,
                 "MATH formulas=%llu typeset=%llu (%.2f%%) shown_as_text=%llu conditions=%llu "
                 "conditions_with_typeset_math=%llu failed=%zu\n",
                 static_cast<unsigned long long>(formulas), static_cast<unsigned long long>(typeset),
                 percent(typeset, formulas), static_cast<unsigned long long>(formulas - typeset),
                 static_cast<unsigned long long>(conditions), static_cast<unsigned long long>(typeset_conditions),
                 failures.size());
    return {formulas, failures.size()};
}

}  // namespace

// Prints the rows in the order given, adds them up, then runs the question and formula checks on
// the calling thread. The result is 0 for a pass and 1 for a failure.
int self_test_report(const std::vector<SelfTestRow>& rows, unsigned threads,
                     std::chrono::steady_clock::time_point start, const SelfTestSetup& setup) {
    std::FILE* out = setup.out;
    std::fprintf(out, "%-26s %5s %7s %8s %8s %9s\n", "model", "caps", "solved", "figures", "explain", "ms");

    SelfTestRow total;
    for (const SelfTestRow& row : rows) {
        // An owned copy supplies the terminating zero that %s needs; a row whose position lies
        // outside the models prints an empty name.
        const std::string id = row.model < setup.models.size() ? std::string(setup.models[row.model].id) : std::string();
        std::fprintf(out, "%-26s %5llu %7llu %8llu %8llu %9.0f\n", id.c_str(),
                     static_cast<unsigned long long>(row.capabilities), static_cast<unsigned long long>(row.solved),
                     static_cast<unsigned long long>(row.figures), static_cast<unsigned long long>(row.explained), row.ms);
        total.capabilities += row.capabilities;
        total.solved += row.solved;
        total.figures += row.figures;
        total.capabilities_with_figures += row.capabilities_with_figures;
        total.explained += row.explained;
        total.not_answered.insert(total.not_answered.end(), row.not_answered.begin(), row.not_answered.end());
        total.crashed.insert(total.crashed.end(), row.crashed.begin(), row.crashed.end());
        total.figures_not_drawn.insert(total.figures_not_drawn.end(), row.figures_not_drawn.begin(),
                                       row.figures_not_drawn.end());
        // Strictly greater, so on a tie the earlier row keeps the place.
        if (row.slowest_ms > total.slowest_ms) {
            total.slowest_ms = row.slowest_ms;
            total.slowest = row.slowest;
        }
    }
    for (std::size_t i = 0; i < total.not_answered.size() && i < listed_failures; ++i)
        std::fprintf(out, "  not answered: %s\n", total.not_answered[i].c_str());
    for (const std::string& line : total.crashed) std::fprintf(out, "  crashed: %s\n", line.c_str());
    for (std::size_t i = 0; i < total.figures_not_drawn.size() && i < listed_failures; ++i)
        std::fprintf(out, "  figure not drawn: %s\n", total.figures_not_drawn[i].c_str());
    // Puts the table and failure lists out before the remaining checks, so they are visible even
    // if one of those stops the program.
    std::fflush(out);

    ask_check(setup);
    const MathCheck math = math_check(setup);

    // A model that ran no capability, or a check that typeset nothing, proves nothing: such
    // a run fails instead of passing on zero counts.
    const bool every_model_ran = std::ranges::all_of(rows, [](const SelfTestRow& r) { return r.capabilities > 0; });
    // Capabilities without an answer need no term of their own: they are missing from `solved`, so
    // the equality fails.
    const bool pass = total.solved == total.capabilities && total.crashed.empty() && total.figures_not_drawn.empty() &&
                      math.failed == 0 && every_model_ran && !rows.empty() && math.formulas > 0;
    // Taken after the question and formula checks, so the total time includes them, unlike the
    // per-model times in the table.
    const auto now = std::chrono::steady_clock::now();
    const double seconds = now < start ? 0.0 : std::chrono::duration<double>(now - start).count();
    std::fprintf(out,
                 "SUMMARY models=%zu capabilities=%llu solved=%llu not_answered=%zu crashed=%zu figures=%llu "
                 "(capabilities with figures %llu) figures_not_drawn=%zu explained=%llu slowest=%.0fms (%s) "
                 "total=%.1fs threads=%u => %s\n",
                 setup.models.size(), static_cast<unsigned long long>(total.capabilities),
                 static_cast<unsigned long long>(total.solved), total.not_answered.size(), total.crashed.size(),
                 static_cast<unsigned long long>(total.figures),
                 static_cast<unsigned long long>(total.capabilities_with_figures), total.figures_not_drawn.size(),
                 static_cast<unsigned long long>(total.explained), total.slowest_ms, total.slowest.c_str(), seconds,
                 threads, pass ? "PASS" : "FAIL");
    std::fflush(out);
    return pass ? 0 : 1;
}

}  // namespace vel::desk
