// The relation solver: the value of one symbol of an equation from the SI values of the
// others, through the closed-form expressions that the pack stores for it.
//
// No algebra happens here. Each form is evaluated; among equivalent variants the one
// with the smallest relative error bound is kept; each root is polished by a few Newton
// steps on the relation's residual, filtered by the target's sign rule and by the
// residual, and told apart from the other roots. When nothing survives, the flags kept
// along the way say why (out of range, ruined by cancellation, against its sign, none).
#include "engine/engine.hpp"

#include "engine/relation_private.hpp"
#include "num/num.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel {

namespace {

using relation_detail::breaks_sign;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double smallest_normal = 0x1p-1022;

bool finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

std::optional<Complex> finite_value(const ExprNode& node, const VarMap& vars) {
    auto v = eval_node(node, vars);
    if (!v || !finite(*v)) return std::nullopt;
    return *v;
}

// The expression a root is taken from, with its value as last evaluated.
struct Candidate {
    const ExprNode* node;
    Complex value;
};

// What the forms left behind, across all forms of the target.
struct Findings {
    std::vector<RelationSolution> accepted;
    std::vector<double> rejected;
    std::optional<double> out_of_range;                          // the exponent estimate
    std::optional<std::pair<double, double>> impossible_range;  // sign, exponent estimate
    bool unreliable = false;
};

// The first expression of a form whose decimal exponent is known: the form, then its
// variants in order.
const ExprNode* first_certain(const RelationForm& form, const VarMap& vars) {
    if (node_certain(form.form, vars)) return &form.form;
    for (const ExprNode& variant : form.variants)
        if (node_certain(variant, vars)) return &variant;
    return nullptr;
}

// Newton's method on the residual, with a central-difference slope. It only refines: a
// step that leaves the neighbourhood or does not shrink the residual ends it, and any
// evaluation failure gives the unpolished value back with no claim on its accuracy.
RelationSolution polish(const std::vector<ExprNode>& terms, const VarMap& values, std::string_view target,
                        double x0) {
    const RelationSolution failed{x0, inf};
    auto r = residual_at(terms, values, target, x0);
    if (!r) return failed;
    double x = x0, f = r->sum, b = r->bound, slope = 0.0;
    for (int round = 0; round < 6; ++round) {
        const double s = std::max(std::fabs(x), 1e-300);
        const double h = s * 1e-7;
        auto up = residual_at(terms, values, target, x + h);
        auto down = residual_at(terms, values, target, x - h);
        if (!up || !down) return failed;
        slope = (up->sum - down->sum) / (2.0 * h);
        if (f == 0.0 || std::fabs(f) <= 2.0 * b || slope == 0.0 || !std::isfinite(slope)) break;
        const double x1 = x - f / slope;
        if (!std::isfinite(x1) || std::fabs(x1 - x) > 0.001 * s) break;
        auto r1 = residual_at(terms, values, target, x1);
        if (!r1) return failed;
        if (std::fabs(r1->sum) >= std::fabs(f)) break;
        x = x1;
        f = r1->sum;
        b = r1->bound;
    }
    if (slope == 0.0 || !std::isfinite(slope)) return RelationSolution{x, inf};
    // The residual's own uncertainty, turned into one of x through the slope.
    return RelationSolution{x, (b + std::fabs(f)) / std::fabs(slope)};
}

// A form none of whose expressions has a finite value: when its size is still known and
// beyond the float range, that is worth telling the user.
void judge_without_value(const RelationForm& form, std::string_view rule, const VarMap& values, Findings& out) {
    const ExprNode* certain = first_certain(form, values);
    if (!certain) {
        if (uses_log1p(form.form)) out.unreliable = true;
        return;
    }
    auto magnitude = node_magnitude(*certain, values);
    if (!magnitude || !(*magnitude > 307.0)) return;
    auto sign = node_sign(*certain, values);
    if (!sign)
        out.unreliable = true;
    else if (breaks_sign(rule, *sign))
        out.impossible_range = std::pair(static_cast<double>(*sign), *magnitude);
    else
        out.out_of_range = *magnitude;
}

// The candidate of a form: the form when it has a finite value, else its alternative,
// else the first variant that has one.
std::optional<Candidate> first_candidate(const RelationForm& form, Complex form_value, const VarMap& values) {
    if (finite(form_value)) return Candidate{&form.form, form_value};
    if (form.alt)
        if (auto v = finite_value(*form.alt, values)) return Candidate{&*form.alt, *v};
    for (const ExprNode& variant : form.variants)
        if (auto v = finite_value(variant, values)) return Candidate{&variant, *v};
    return std::nullopt;
}

// Among equivalent expressions, the one whose relative error bound is smallest; then,
// when that one's size is in doubt, the first variant whose size is not.
Candidate most_accurate(const RelationForm& form, Candidate candidate, const VarMap& values) {
    for (const ExprNode& variant : form.variants) {
        auto v = eval_node_bounded(variant, values);
        auto c = eval_node_bounded(*candidate.node, values);
        if (!v || !c) continue;
        const double vm = node_abs(v->value);
        if (!finite(v->value) || !(vm > 0.0)) continue;
        const double cm = node_abs(candidate.value);
        const double candidate_ratio = cm > 0.0 ? c->error / cm : inf;
        if (v->error / vm < candidate_ratio) candidate = Candidate{&variant, v->value};
    }
    if (!node_certain(*candidate.node, values)) {
        for (const ExprNode& variant : form.variants) {
            if (!node_certain(variant, values)) continue;
            if (auto v = finite_value(variant, values)) return Candidate{&variant, *v};
        }
    }
    return candidate;
}

// An exact zero may be a value too small for a double. True when the form is settled
// (a flag set), false when 0 is to be taken as the root.
bool judge_zero(const RelationForm& form, const Candidate& candidate, std::string_view rule, const VarMap& values,
                Findings& out) {
    const bool positive = rule == "positive";
    if (!node_certain(*candidate.node, values) && uses_log1p(*candidate.node)) {
        const ExprNode* certain = first_certain(form, values);
        if (!certain) {
            out.unreliable = true;
            return true;
        }
        if (positive) {
            auto magnitude = node_magnitude(*certain, values);
            if (magnitude && *magnitude < -307.0)
                out.out_of_range = *magnitude;
            else
                out.unreliable = true;
            return true;
        }
    }
    if (positive) {
        auto magnitude = node_magnitude(*candidate.node, values);
        if (magnitude && *magnitude < -307.0) {
            out.out_of_range = *magnitude;
            return true;
        }
    }
    return false;
}

void try_form(const Relation& relation, const RelationForm& form, std::string_view target, std::string_view rule,
              const VarMap& values, Findings& out) {
    auto form_value = eval_node(form.form, values);
    if (!form_value) return;
    auto first = first_candidate(form, *form_value, values);
    if (!first) {
        judge_without_value(form, rule, values, out);
        return;
    }
    const Candidate candidate = most_accurate(form, *first, values);

    const double re = candidate.value.re, im = candidate.value.im;
    if (std::isfinite(re) && im == 0.0 && re != 0.0 && std::fabs(re) < smallest_normal) {
        out.out_of_range = log10_f64(std::fabs(re));
        return;
    }
    if (re == 0.0 && im == 0.0 && judge_zero(form, candidate, rule, values, out)) return;
    if (std::fabs(im) > 1e-9 * std::max(std::fabs(re), 1.0)) return;  // a complex root

    double x = re + 0.0;  // a negative zero becomes +0
    auto bounded = eval_node_bounded(*candidate.node, values);
    const double bound = bounded ? bounded->error : inf;
    double uncertainty = inf;
    if (bounded && x != 0.0 && bound >= std::fabs(x)) {
        x = 0.0;  // not one digit of it can be trusted
    } else if (x != 0.0) {
        const RelationSolution polished = polish(relation.residual_terms, values, target, x);
        x = polished.value;
        uncertainty = polished.uncertainty;
    }

    if (breaks_sign(rule, x)) {
        out.rejected.push_back(x);
        return;
    }

    VarMap with_root = values;
    with_root.insert_or_assign(std::string(target), x);
    auto residual = relation_residual(relation, with_root);
    if (!residual || !(residual->ratio <= 1e-9 || residual->ratio <= 4.0 * residual->bound_ratio)) return;
    for (const RelationSolution& y : out.accepted)
        if (std::fabs(x - y.value) <= 1e-6 * std::max(std::fabs(y.value), 1.0)) return;
    out.accepted.push_back(RelationSolution{x, std::isnan(uncertainty) ? bound : std::min(uncertainty, bound)});
}

RelationFailure failure(RelationFailureKind kind, std::string_view symbol) {
    RelationFailure f;
    f.kind = kind;
    f.symbol = symbol;
    return f;
}

}  // namespace

std::optional<ResidualSum> residual_at(const std::vector<ExprNode>& terms, const VarMap& values,
                                       std::string_view target, double x) {
    VarMap trial = values;
    trial.insert_or_assign(std::string(target), x);
    ResidualSum total;
    for (const ExprNode& term : terms) {
        auto v = eval_node_bounded(term, trial);
        if (!v || !std::isfinite(v->value.re) || v->value.im != 0.0) return std::nullopt;
        total.sum += v->value.re;
        total.bound += v->error;
    }
    return total;
}

std::optional<ResidualRatio> relation_residual(const Relation& relation, const VarMap& values) {
    Complex sum{0.0, 0.0};
    double size = 0.0, bound = 0.0;
    for (const ExprNode& term : relation.residual_terms) {
        auto v = eval_node_bounded(term, values);
        if (!v || !finite(v->value)) return std::nullopt;
        sum.re += v->value.re;
        sum.im += v->value.im;
        size += node_abs(v->value);
        bound += v->error;
    }
    // The bounded terms only widen the scale against which the residual is judged.
    double bounded_size = 0.0;
    for (const ExprNode& term : relation.residual_bounded) {
        auto v = eval_node(term, values);
        if (!v || !finite(*v)) return std::nullopt;
        bounded_size += node_abs(*v);
    }
    const double scale = std::isnan(bounded_size) ? size : std::max(size, bounded_size);
    if (scale > 0.0) return ResidualRatio{node_abs(sum) / scale, bound / scale};
    return ResidualRatio{0.0, 0.0};
}

RelationResult evaluate_outputs(const Relation& relation, std::string_view target, const VarMap& values) {
    for (const RelationSymbol& s : relation.symbols) {
        auto given = values.find(s.name);
        if (given == values.end() || !breaks_sign(s.sign, given->second)) continue;
        RelationFailure f = failure(RelationFailureKind::InputSign, s.name);
        f.value = given->second;
        return std::unexpected(std::move(f));
    }

    const RelationSymbol* target_symbol = relation_detail::symbol_named(relation.symbols, target);
    const std::string_view rule = target_symbol ? std::string_view(target_symbol->sign) : std::string_view("any");

    auto forms = relation.forms.find(target);
    if (forms == relation.forms.end() || forms->second.empty())
        return std::unexpected(failure(RelationFailureKind::NoRealValue, target));

    Findings found;
    for (const RelationForm& form : forms->second) try_form(relation, form, target, rule, values, found);

    if (found.accepted.size() == 1) {
        const RelationSolution root = found.accepted.front();
        if (root.uncertainty < std::fabs(root.value) || !std::isfinite(root.uncertainty)) return root;
        // The root cannot be told from zero, which a positive quantity cannot be.
        if (rule == "positive") {
            RelationFailure f = failure(RelationFailureKind::Impossible, target);
            f.values = {0.0};
            return std::unexpected(std::move(f));
        }
        return RelationSolution{0.0, root.uncertainty};
    }
    if (found.accepted.size() > 1) {
        RelationFailure f = failure(RelationFailureKind::Several, target);
        for (const RelationSolution& root : found.accepted) f.values.push_back(root.value);
        return std::unexpected(std::move(f));
    }
    if (found.out_of_range) {
        RelationFailure f = failure(RelationFailureKind::OutOfRange, target);
        f.estimate = *found.out_of_range;
        return std::unexpected(std::move(f));
    }
    if (found.impossible_range) {
        RelationFailure f = failure(RelationFailureKind::ImpossibleOutOfRange, target);
        f.value = found.impossible_range->first;
        f.estimate = found.impossible_range->second;
        return std::unexpected(std::move(f));
    }
    if (found.unreliable) return std::unexpected(failure(RelationFailureKind::Unreliable, target));
    if (!found.rejected.empty()) {
        RelationFailure f = failure(RelationFailureKind::Impossible, target);
        f.values = std::move(found.rejected);
        return std::unexpected(std::move(f));
    }
    return std::unexpected(failure(RelationFailureKind::NoRealValue, target));
}

}  // namespace vel
