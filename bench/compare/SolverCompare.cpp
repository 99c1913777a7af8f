// Beam solutions and moving-load envelopes of many random bridges and loads, 1 to 1,000
// spans, written to a file, so that two builds of the solvers can be compared:
//     qel_solver_compare write FILE [beams|envelopes]   (in each build)
//     qel_solver_compare compare FILE FILE
// compare prints, for every block of results (one effect of one case), the largest
// difference relative to that block's peak, and the largest of all. The cases come from a
// fixed seed and use only what both builds have.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/analysis/AnalysisOptions.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/beam/BeamAnalysis.h"
#include "core/beam/FastBeamSolver.h"
#include "core/beam/LoadPL.h"
#include "core/beam/LoadPUDL.h"
#include "core/beam/LoadUDL.h"
#include "core/bridge/Bridge.h"
#include "core/envelopes/Envelope.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/library/LMEFactory.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"

namespace {

// One named block of results as read back from a file, in the shape Writer::Put wrote it: the
// name, then its values in order.
struct Block {
    std::string name;
    std::vector<double> v;
};

class Writer {
public:
    explicit Writer(const char* path) : m_out(path, std::ios::binary) {}
    // Each block is written as an 8-byte name length, the name's bytes, an 8-byte value count,
    // then the raw doubles, all in the machine's own byte order. For example, a 20-character name
    // with 101 values takes 8 + 20 + 8 + 808 bytes. Files written this way can only be compared on
    // machines with the same layout.
    void Put(const std::string& name, const std::vector<double>& v)
    {
        const std::uint64_t n = name.size(), m = v.size();
        m_out.write(reinterpret_cast<const char*>(&n), sizeof n);
        m_out.write(name.data(), static_cast<std::streamsize>(n));
        m_out.write(reinterpret_cast<const char*>(&m), sizeof m);
        m_out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(m * sizeof(double)));
    }

private:
    std::ofstream m_out;
};

// Reads one block in Put's layout into b. The reads of the name and the count are not checked one
// by one: if either fails, the stream stays failed, so the final read returns false.
bool Next(std::ifstream& in, Block& b)
{
    std::uint64_t n = 0;
    // A clean end of file shows up here, as a length that cannot be read.
    if (!in.read(reinterpret_cast<char*>(&n), sizeof n))
        return false;
    b.name.resize(n);
    in.read(b.name.data(), static_cast<std::streamsize>(n));
    std::uint64_t m = 0;
    in.read(reinterpret_cast<char*>(&m), sizeof m);
    b.v.resize(m);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(b.v.data()), static_cast<std::streamsize>(m * sizeof(double))));
}

int SpanCount(std::mt19937_64& rng)
{
    // Mostly short bridges, with the long ones and the longest allowed among them.
    const int kind = static_cast<int>(rng() % 10);
    // kind runs from 0 to 9. Values 0 to 4, half the draws, give 1 to 5 spans, and 5 to 7 give 6
    // to 100 spans.
    if (kind < 5)
        return 1 + static_cast<int>(rng() % 5);
    if (kind < 8)
        return 6 + static_cast<int>(rng() % 95);
    // 101 plus 0 to 898 gives 101 to 999 spans, so exactly 1,000 spans comes only from kind 9.
    if (kind < 9)
        return 101 + static_cast<int>(rng() % 899);
    return 1000;
}

// Spans are 0.5 to 60 long, with one EI of 1e5 to 1e9 for each span. m_vR gets two entries for
// each of the nSpans + 1 supports: first the vertical one, then the rotational one.
CBeam RandomBeam(std::mt19937_64& rng, int nSpans)
{
    std::uniform_real_distribution<double> L(0.5, 60.0), EI(1e5, 1e9), u(0.0, 1.0);
    CBeam b;
    std::vector<double> vL(static_cast<size_t>(nSpans));
    for (double& l : vL)
        l = L(rng);
    b.SetSpanLengths(vL);
    b.m_vEI.resize(vL.size());
    for (double& e : b.m_vEI)
        e = EI(rng);
    b.m_vR.clear();
    for (int i = 0; i <= nSpans; ++i) {
        // Vertical entry: r < 0.9 and r ≥ 0.95 both give -1.0, and 0.9 ≤ r < 0.95 gives a spring
        // of 1e5 to 2e5. The spring draws once more from rng, so later draws depend on which
        // branch was taken.
        const double r = u(rng);
        // Mostly pinned supports; some fixed rotations, unreported or reported, and springs.
        b.m_vR.push_back(r < 0.9 ? -1.0 : (r < 0.95 ? 1e5 * (1.0 + u(rng)) : -1.0));
        const double t = u(rng);
        // Only the two end supports can get a nonzero rotational entry: -2.0 when t < 0.1, -1.0
        // when 0.1 ≤ t < 0.2. Interior supports always get 0.0.
        b.m_vR.push_back((i == 0 || i == nSpans) && t < 0.2 ? (t < 0.1 ? -2.0 : -1.0) : 0.0);
    }
    // Counts only entries exactly equal to -1.0, vertical and rotational alike. Springs, -2.0 and
    // 0.0 are not counted.
    b.m_nRestraints = 0;
    for (double r : b.m_vR)
        b.m_nRestraints += r == -1.0;
    return b;
}

// Runs 400 cases from a fixed seed. Each case writes ten blocks: the literal solver's four effects
// and its reactions, then the fast solver's five. This fixed order is what Compare matches block
// by block.
void BeamCases(Writer& w)
{
    std::mt19937_64 rng(20261212);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int c = 0; c < 400; ++c) {
        const int nSpans = SpanCount(rng);
        const CBeam beam = RandomBeam(rng, nSpans);
        // 21 to 100 points.
        const int nPoints = 21 + static_cast<int>(rng() % 80);
        // owned keeps every load alive while loads hands raw pointers to CBeamAnalysis, so owned
        // must outlive Analyse.
        std::vector<std::unique_ptr<CLoad>> owned;
        std::vector<CLoad*> loads;
        // Each load below goes to the fast solver as soon as its literal twin is made, so both
        // solvers see the same loads in the same order.
        CFastBeamSolver fast(beam, nPoints);
        const int nLoads = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < nLoads; ++k) {
            // span runs from 0 to nSpans - 1. That span's length L scales the positions and covers
            // drawn below.
            const int span = static_cast<int>(rng() % static_cast<unsigned>(nSpans));
            const double L = beam.m_vL[static_cast<size_t>(span)];
            // 60% point loads up to 500, 20% full-span UDLs up to 30, and 20% partial UDLs up to
            // 30.
            const double kind = u(rng);
            if (kind < 0.6) {
                const double P = 500.0 * u(rng), a = L * u(rng);
                owned.push_back(std::make_unique<CLoadPL>(span, P, a));
                fast.AddPointLoad(span, P, a);
            } else if (kind < 0.8) {
                const double q = 30.0 * u(rng);
                owned.push_back(std::make_unique<CLoadUDL>(span, q));
                fast.AddUDL(span, q);
            } else {
                const double q = 30.0 * u(rng), a = L * u(rng), cov = L * u(rng);
                owned.push_back(std::make_unique<CLoadPUDL>(span, q, a, cov));
                fast.AddPartialUDL(span, q, a, cov);
            }
            loads.push_back(owned.back().get());
        }
        const std::string id = "beam " + std::to_string(c) + " (" + std::to_string(nSpans) + " spans) ";
        const CBeamResults r = CBeamAnalysis(beam, loads, nPoints).Analyse();
        std::vector<double> x, y;
        const char* names[] = {"M", "V", "rotation", "deflection"};
        // t from 0 to 3 is cast to BeamResultsType in the order of names. Only y is written; x is
        // not.
        for (int t = 0; t < 4; ++t) {
            r.GetResults(x, y, static_cast<BeamResultsType>(t));
            w.Put(id + "literal " + names[t], y);
        }
        w.Put(id + "literal reactions", r.m_vReactions);
        fast.Solve(true);
        w.Put(id + "fast M", fast.GetM());
        w.Put(id + "fast V", fast.GetV());
        w.Put(id + "fast rotation", fast.GetR());
        w.Put(id + "fast deflection", fast.GetD());
        w.Put(id + "fast reactions", fast.GetReactions());
    }
}

// Writes the val of every max entry as the block id + " max", and of every min entry as id + "
// min".
void Envelope(Writer& w, const std::string& id, const CEnvelope& env)
{
    std::vector<double> mx, mn;
    for (const auto& e : env.m_vMax)
        mx.push_back(e.val);
    for (const auto& e : env.m_vMin)
        mn.push_back(e.val);
    w.Put(id + " max", mx);
    w.Put(id + " min", mn);
}

void EnvelopeCases(Writer& w)
{
    std::mt19937_64 rng(4040);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Runs 60 cases from a seed of their own. Spans are drawn from 2 to 50.
    for (int c = 0; c < 60; ++c) {
        const int nSpans = SpanCount(rng);
        auto bridge = CBridge::Create(1, L"random", BC_ONESPAN, 20.0);
        bridge->m_vSpans.clear();
        for (int i = 0; i < nSpans; ++i)
            bridge->m_vSpans.push_back(2.0 + 48.0 * u(rng));
        // Called only once the random span list has replaced the created bridge's spans.
        bridge->MakeBeam();
        auto lme = std::make_shared<CLoadModelEnsemble>(1, L"random");
        // A run also stops with every axle over every support: long bridges get one
        // short vehicle, so that their results stay within a few hundred megabytes.
        const bool isLong = nSpans > 100;
        const int nModels = isLong ? 1 : 1 + static_cast<int>(rng() % 3);
        for (int m = 0; m < nModels; ++m) {
            // Axles weigh 20 to 170 with spacings of 1 to 9, one spacing fewer than axles. Long
            // bridges get 1 or 2 axles, the rest 1 to 6.
            const int nAxles = 1 + static_cast<int>(rng() % (isLong ? 2 : 6));
            std::vector<double> P, s;
            for (int a = 0; a < nAxles; ++a) {
                P.push_back(20.0 + 150.0 * u(rng));
                if (a > 0)
                    s.push_back(1.0 + 8.0 * u(rng));
            }
            lme->AddLoadModel(CLMEFactory::MakeVehicle(m + 1, L"vehicle", P, s));
        }
        // About 300 steps a model.
        const bool literal = nSpans <= 40 && c % 2 == 0;
        const AnalysisOptions options{21 + static_cast<int>(rng() % 80),
                                      literal ? AnalysisPath::Literal : AnalysisPath::Fast, 1};
        CEnvelopeRunner runner(bridge, lme, options);
        std::atomic<bool> run = true;
        const auto res = runner.Run(Stepping{.bByStep = false, .step = 0.0, .nSteps = 300}, CStopFlagFeedback(run));
        // The ", literal" tag keeps block names different by path. Both builds draw the same cases
        // from the seed, so the names still line up.
        const std::string id = "envelope " + std::to_string(c) + " (" + std::to_string(nSpans) + " spans" +
                               (literal ? ", literal" : "") + ")";
        Envelope(w, id + " M", *res->m_pEnvBMD);
        Envelope(w, id + " V", *res->m_pEnvSFD);
        // After the M and V pairs comes one max/min pair for each reaction envelope the results
        // hold.
        for (size_t r = 0; r < res->m_vEnvReaction.size(); ++r)
            Envelope(w, id + " reaction " + std::to_string(r), *res->m_vEnvReaction[r]);
    }
}

// Reads both files in lockstep. It returns 1 at the first difference in length, name, value count
// or NaN position. Otherwise it returns 0 when the worst relative difference is at most 1e-12, and
// 2 when it is larger.
int Compare(const char* a, const char* b)
{
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    double worst = 0.0;
    std::string where;
    size_t blocks = 0, identical = 0, values = 0;
    Block A, B;
    for (;;) {
        const bool gotA = Next(inA, A), gotB = Next(inB, B);
        if (gotA != gotB) {
            std::printf("one file ends after %zu blocks, the other goes on\n", blocks);
            return 1;
        }
        if (!gotA)
            break;
        if (A.name != B.name || A.v.size() != B.v.size()) {
            std::printf("block %zu differs in shape: %s / %s\n", blocks, A.name.c_str(), B.name.c_str());
            return 1;
        }
        double peak = 0.0, diff = 0.0;
        bool same = true;
        for (size_t k = 0; k < A.v.size(); ++k) {
            const double x = A.v[k], y = B.v[k];
            // A NaN in the same place in both files is skipped and adds nothing to peak or diff.
            if (std::isnan(x) != std::isnan(y)) {
                std::printf("%s: not-a-number at %zu in one build only\n", A.name.c_str(), k);
                return 1;
            }
            if (std::isnan(x))
                continue;
            peak = std::max(peak, std::abs(x));
            diff = std::max(diff, std::abs(x - y));
            // 0.0 and -0.0 are equal under ==, but their signbit differs. Such a block therefore
            // adds nothing to diff, yet is not counted as identical.
            same = same && x == y && std::signbit(x) == std::signbit(y);
        }
        ++blocks;
        values += A.v.size();
        identical += same;
        // Example: a peak of 200 with a diff of 2e-10 gives 1e-12. An all-zero or all-NaN block
        // has peak 0, so its raw diff is used instead.
        const double rel = peak > 0.0 ? diff / peak : diff;
        // The strict > keeps the first block on ties. where stays empty if every block has rel 0.
        if (rel > worst) {
            worst = rel;
            where = A.name;
        }
    }
    std::printf("%zu blocks, %zu values; %zu blocks identical to the bit (sign of zero included)\n", blocks, values,
                identical);
    std::printf("largest difference relative to its block's peak: %.3g%s%s\n", worst, where.empty() ? "" : " in ",
                where.c_str());
    return worst <= 1e-12 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // Any fourth word other than "beams" or "envelopes" writes both sets.
    if (mode == "write" && (argc == 3 || argc == 4)) {
        const std::string only = argc == 4 ? argv[3] : "";
        Writer w(argv[2]);
        if (only != "envelopes")
            BeamCases(w);
        if (only != "beams")
            EnvelopeCases(w);
        return 0;
    }
    if (mode == "compare" && argc == 4)
        return Compare(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s write FILE | compare FILE FILE\n", argv[0]);
    // 64 is returned for any other arguments.
    return 64;
}
