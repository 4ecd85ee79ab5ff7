// Joining pieces into groups: the group strings, snapping, layout, the orders, completion.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Globals.h"
#include "core/Utilities.h"
#include "core/layer/Input.h"
#include "core/layer/Numbers.h"
#include "core/puzzle/PuzzleState.h"
#include "core/puzzle/TPuzzle.h"
#include "ui/screens/TCongratulations.h"

// Tokens are "i/j,", so a group string is a leading comma followed by one token per piece, such as
// ",0/0,1/0,". The key form has a comma on both sides, so it matches only a whole token.
std::string TPuzzle::PieceToken(int i, int j) { return IntToString(i) + "/" + IntToString(j) + ","; }
std::string TPuzzle::PieceKey(int i, int j) { return "," + PieceToken(i, j); }

// Reads one digit on each side of every '/', so ",0/0,1/0," yields (0,0) and (1,0). An empty or
// comma-only string yields no pieces.
std::vector<std::pair<int, int>> TPuzzle::GroupPieces(const std::string& group) {
    // Every token is a digit, "/", a digit (the grid never exceeds 10 x 10).
    std::vector<std::pair<int, int>> pieces;
    for (size_t p = 1; p + 1 < group.size(); ++p)
        if (group[p] == '/') pieces.emplace_back(group[p - 1] - '0', group[p + 1] - '0');
    return pieces;
}

// Truncating a power of a fixed base makes the pixel tolerance grow geometrically with
// Verbund_Toleranz; a tolerance of 0 gives 1.
int TPuzzle::DistanceLimit() const { return TruncateToInt(RaiseToPower(1.2820889949798584f, Verbund_Toleranz)); }
// Integer division, then at least 1: a tolerance of 5 gives 4, and a tolerance of 1 gives 0, which
// is raised to 1.
int TPuzzle::AngleLimit() const { return LargerInt(1, (Verbund_Toleranz * 8) / 10); }

// The member Abgehandelter_Verbund serves as the set of pieces already placed, so its contents
// decide which pieces the walk skips. Always returns 0.
int TPuzzle::Verbund_positionieren(int i, int j, int g) {
    LayOutGroup(i, j, g, Abgehandelter_Verbund);
    return 0;
}

// Walks depth-first from (i, j) over its four sides. Each neighbour in group g that is not yet in
// done is marked, gets (i, j)'s rotation, is put at its stored offset from (i, j), and is then
// walked from in turn. done must begin with a comma, so that appended tokens form ",i/j," keys,
// and must already hold the start piece, or the walk would reach that piece again and move it.
void TPuzzle::LayOutGroup(int i, int j, int g, std::string& done) {
    if (g < 0 || g >= static_cast<int>(Verbund.size())) return;
    for (int n = 0; n < 4; ++n) {
        int ni = i + kSideDi[n], nj = j + kSideDj[n];
        if (ni < 0 || nj < 0 || ni >= Spalten || nj >= Reihen) continue;
        std::string key = PieceKey(ni, nj);
        if (FindSubstring(Verbund[g], key, 1) && !FindSubstring(done, key, 1)) {
            done += PieceToken(ni, nj);
            float R = Puzzleteil_Drehwinkel(i, j);
            Puzzleteil_Drehwinkel(ni, nj) = R;
            // The stored side angle is relative to the piece, so the rotation R is added before
            // converting degrees to radians.
            double angle = (static_cast<double>(Nachbar_Winkel(i, j, n)) + R) * M_PI / 180.0;
            double dist = Nachbar_Abstand(i, j, n);
            Puzzleteil_X(ni, nj) = static_cast<float>(Puzzleteil_X(i, j) + std::cos(angle) * dist);
            Puzzleteil_Y(ni, nj) = static_cast<float>(Puzzleteil_Y(i, j) + std::sin(angle) * dist);
            LayOutGroup(ni, nj, g, done);
        }
    }
}

void TPuzzle::JoinGroupsAgain() {
    const float window[2] = {static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight)};
    for (size_t g = 0; g < Verbund.size(); ++g) {
        const std::vector<std::pair<int, int>> pieces = GroupPieces(Verbund[g]);
        if (pieces.empty()) continue;
        // The box around the group's centres, and its mean, on both axes.
        struct TSpan { float lo[2], hi[2], mid[2]; };
        auto span = [&]() {
            TSpan s{{1e30f, 1e30f}, {-1e30f, -1e30f}, {0, 0}};
            for (const auto& [i, j] : pieces) {
                const float at[2] = {Puzzleteil_X(i, j), Puzzleteil_Y(i, j)};
                for (int a = 0; a < 2; ++a) {
                    s.lo[a] = std::min(s.lo[a], at[a]);
                    s.hi[a] = std::max(s.hi[a], at[a]);
                    s.mid[a] += at[a] / static_cast<float>(pieces.size());
                }
            }
            return s;
        };
        // Taken before the re-layout, so the group can be shifted back to where its scaled centres
        // lay.
        const TSpan scaled = span();
        // Starting done with the first piece's key keeps that piece in place; all other pieces are
        // placed relative to it.
        std::string done = PieceKey(pieces[0].first, pieces[0].second);
        LayOutGroup(pieces[0].first, pieces[0].second, static_cast<int>(g), done);
        const TSpan joined = span();
        float shift[2];
        for (int a = 0; a < 2; ++a) {
            shift[a] = scaled.mid[a] - joined.mid[a];
            // The allowed range is the window, widened to wherever the scaled group already
            // reached. A wider group is centred on the range; otherwise it is pushed just inside.
            // Example: with a range of -10..1200, a group at 1150..1250 after the mean shift moves
            // 50 left.
            const float from = std::min(0.0f, scaled.lo[a]), to = std::max(window[a], scaled.hi[a]);
            const float lo = joined.lo[a] + shift[a], hi = joined.hi[a] + shift[a];
            if (hi - lo > to - from)
                shift[a] += 0.5f * (from + to - lo - hi);
            else if (lo < from)
                shift[a] += from - lo;
            else if (hi > to)
                shift[a] -= hi - to;
        }
        for (const auto& [i, j] : pieces) {
            Puzzleteil_X(i, j) += shift[0];
            Puzzleteil_Y(i, j) += shift[1];
        }
    }
}

void TPuzzle::PlaceInNewWindow(const Grid2<float>& x, const Grid2<float>& y, const Grid2<float>& angle,
                               const std::vector<std::string>& groups, float ratio, TGridScale grid) {
    Puzzleteil_X = x;
    Puzzleteil_Y = y;
    Puzzleteil_Drehwinkel = angle;
    // Both axes use one ratio, so piece centres keep their proportions.
    ScaleGrid(Puzzleteil_X, Puzzleteil_Y, {ratio, ratio});
    Verbund = groups;
    // Joined pieces moved by the windows' ratio stay joined while their cut grew by the same
    // factor, to within kJoinedDriftPixels over the whole board; beyond that their seams would
    // open or overlap, so the groups are laid out anew.
    const float drift = std::max(std::fabs(grid.x - ratio) * static_cast<float>(ScreenWidth),
                                 std::fabs(grid.y - ratio) * static_cast<float>(ScreenHeight));
    // Example: grid.x 1.5 and ratio 1.49 on a 1200-pixel-wide screen give a drift of 12 pixels.
    if (drift > kJoinedDriftPixels) JoinGroupsAgain();
}

// Side n snaps only when the neighbour is on the grid, the two rotations differ by less than
// AngleLimit, the centre distance is within DistanceLimit of the stored one, and the direction to
// the neighbour, relative to (i, j)'s rotation, is within AngleLimit of the stored side angle.
bool TPuzzle::PairSnaps(int i, int j, int n) const {
    int ni = i + kSideDi[n], nj = j + kSideDj[n];
    if (ni < 0 || nj < 0 || ni >= Spalten || nj >= Reihen) return false;
    const float A = static_cast<float>(AngleLimit());
    const float D = static_cast<float>(DistanceLimit());
    float Ri = Puzzleteil_Drehwinkel(i, j), Rn = Puzzleteil_Drehwinkel(ni, nj);
    float Xi = Puzzleteil_X(i, j), Yi = Puzzleteil_Y(i, j);
    float Xn = Puzzleteil_X(ni, nj), Yn = Puzzleteil_Y(ni, nj);
    // The form !(x < A) rejects a NaN difference as well.
    if (!(AngleDifference(Ri, Rn) < A)) return false;
    float dist = SquareRoot((Xn - Xi) * (Xn - Xi) + (Yn - Yi) * (Yn - Yi));
    if (!(AbsFloat(Nachbar_Abstand(i, j, n) - dist) < D)) return false;
    // The difference is truncated before the comparison: with a limit of 4, a difference of 3.9
    // passes and 4.9 fails.
    int dir = TruncateToInt(AngleDifference(Nachbar_Winkel(i, j, n), VectorAngle(Xi, Yi, Xn, Yn) - Ri));
    return dir < AngleLimit();
}

int TPuzzle::Nachbarschaftsanalyse() {
    const std::string S = PieceKey(Auswahl_i, Auswahl_j);
    // M is a copy taken before any join, so pieces joined to the selection during this call are
    // not scanned.
    std::string M = S;
    for (const std::string& group : Verbund)
        if (FindSubstring(group, S, 1)) { M = group; break; }

    auto lastContaining = [&](const std::string& key) {
        for (int g = static_cast<int>(Verbund.size()) - 1; g >= 0; --g)
            if (FindSubstring(Verbund[g], key, 1)) return g;
        return -1;
    };
    for (int i = 0; i < Spalten; ++i)
        for (int j = 0; j < Reihen; ++j) {
            if (!FindSubstring(M, PieceKey(i, j), 1)) continue;
            for (int n = 0; n < 4; ++n) {
                if (!PairSnaps(i, j, n)) continue;
                int ni = i + kSideDi[n], nj = j + kSideDj[n];
                // Merged-away groups are "" and match nothing.
                int C = lastContaining(PieceKey(i, j)), Dg = lastContaining(PieceKey(ni, nj));
                if (C >= 0 && C == Dg) continue;  // already one group: no sound
                // Only (i, j) takes the neighbour's rotation; the rest of M keeps its own.
                Puzzleteil_Drehwinkel(i, j) = Puzzleteil_Drehwinkel(ni, nj);
                if (VerbundSound) PlaySoundOnce(VerbundSound, nullptr);
                std::string pair = PieceKey(i, j) + PieceToken(ni, nj);
                if (Verbund.empty()) {
                    Verbund = {pair};
                } else if (C < 0 && Dg < 0) {
                    Verbund.push_back(pair);
                } else if (C >= 0 && Dg >= 0) {
                    // C's trailing comma is dropped because Dg begins with one: ",0/0,1/0," plus
                    // ",0/1," gives ",0/0,1/0,0/1,". Dg is emptied, not erased, so group indices
                    // stay valid during the loops.
                    Verbund[C] = TakeLeftChars(Verbund[C], static_cast<int>(Verbund[C].size()) - 1) + Verbund[Dg];
                    Verbund[Dg] = "";
                } else if (C >= 0) {
                    Verbund[C] += PieceToken(ni, nj);
                } else {
                    Verbund[Dg] += PieceToken(i, j);
                }
            }
        }
    VerbundLaengeSort();

    int k = 0;
    for (const std::string& group : Verbund) {
        // Renumbers the order group by group, longest group first, using i * Reihen + j as each
        // piece's key.
        for (const auto& [i, j] : GroupPieces(group)) ReihenfolgeSort(i * Reihen + j, k++);
        // The puzzle is complete when the selection's group holds every piece: each token is 4
        // characters, plus the leading comma, so a 2 x 2 puzzle needs 17. The fertig == 0 test
        // makes this fire once.
        if (FindSubstring(group, S, 1) && fertig == 0 &&
            static_cast<int>(group.size()) >= 4 * Spalten * Reihen + 1)
            fertig = 1;
    }
    if (fertig == 1) {
        Congratulations = TCongratulations::start();
        Mausradwert = 0;
        ClearMouseState();
        ClearKeyboardState();
        // Setting fertig to 2 keeps the congratulations from starting again.
        fertig = 2;
    }
    return 0;
}

// A stable insertion sort by descending length, so emptied groups end up last and groups of equal
// length keep their order.
int TPuzzle::VerbundLaengeSort() {
    for (size_t c = 1; c < Verbund.size(); ++c) {
        std::string s = Verbund[c];
        size_t k = c;
        while (k > 0 && Verbund[k - 1].size() < s.size()) {
            Verbund[k] = Verbund[k - 1];
            --k;
        }
        Verbund[k] = s;
    }
    return 0;
}

// Moves key to position pos and shifts the entries from pos on up one place. Only the first n - 1
// entries are searched; otherwise f is the last slot. Nothing changes unless pos lies before f.
// Example: {3, 1, 0, 2} with key 0 and pos 0 gives {0, 3, 1, 2}.
int TPuzzle::ReihenfolgeSort(int key, int pos) {
    std::vector<int>& order = *Reihenfolge;
    int n = static_cast<int>(order.size());
    if (n == 0) return 0;
    int f = n - 1;
    for (int k = 0; k <= n - 2; ++k)
        if (order[k] == key) { f = k; break; }
    if (pos >= 0 && pos < f) {
        for (int k = f; k > pos; --k) order[k] = order[k - 1];
        order[pos] = key;
    }
    return 0;
}
