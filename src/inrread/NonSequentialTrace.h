#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inrread/InrModel.h"

class MediumIndex;

using Point3 = std::array<double, 3>;

// Where a ray traced through an INR model ended.
enum class InrRayEnd {
    kStopped,         // at an object without an interface: the image, a wall, an edge
    kEscaped,         // it met nothing more
    kTotalReflection, // at an interface it cannot pass
    kWrongMedium,     // it meets an interface whose media do not include the one it is in
    kTooManyHits,
};

struct InrHit {
    int m_object = -1;  // index into InrModel::m_objects
    Point3 m_point{};   // global
};

struct InrRayPath {
    std::vector<InrHit> m_hits;
    InrRayEnd m_end = InrRayEnd::kEscaped;
    std::string m_medium;  // the medium the ray was in at its end
};

// Bends a unit direction at a surface of unit normal `normal` (either sense)
// between indices n1 and n2, or reflects it, adding `push` (order times
// wavelength over spacing) to its tangential momentum along the rulings'
// normal g as the surface sees it (g less its part along the normal).
// False when no ray leaves (past the grazing angle).
bool Diffract(Point3 normal, const Point3& g, double push, double n1, double n2, bool reflect, Point3& direction);

// Traces rays through the objects of an INR model in no set order: each ray
// goes to the nearest entity it meets inside its bounds, refracts between
// the media its object's interface names, reflects at REFLECT and stops at
// an object without an interface. slack widens every bound (lens units), so
// that a rim ray of an aperture printed to six decimals still passes.
class InrTracer {
public:
    InrTracer(const InrModel& model, MediumIndex& media, double nanometres, double slack);
    InrRayPath Trace(Point3 point, Point3 direction, const std::string& medium) const;

    // The steps of a trace, for one that follows a given order of objects.
    // Where the ray next meets the object (nearest of its entities); false
    // when it does not meet it within its bounds.
    bool MeetObject(int object, const Point3& point, const Point3& direction, double& t, Point3& normal) const;
    // The object the ray next meets of all (-1: none), and at what distance.
    int Nearest(const Point3& point, const Point3& direction, double tMin, double& t) const;
    // The same with the normal where it meets it.
    int Nearest(const Point3& point, const Point3& direction, double tMin, double& t, Point3& normal) const;
    // The same for a ray that stands on object `from` and is expected to
    // meet object `toward` next, as in a model that is sequential in
    // practice: only what lies in the box around both is tested, and the
    // whole model when the ray leaves that box. Nearest's answer either way.
    int NearestFrom(int from, int toward, const Point3& point, const Point3& direction, double tMin, double& t,
                    Point3& normal) const;
    // What the object does to a ray meeting it with that normal: reflects or
    // refracts it (changing direction and medium), or ends it.
    // An ideal lens also moves the point, from its input plane to its output
    // plane, so this form takes the point where the ray meets it (global).
    InrRayEnd Interact(int object, Point3& point, Point3 normal, Point3& direction, std::string& medium) const;
    InrRayEnd Interact(int object, Point3 normal, Point3& direction, std::string& medium) const;
    // The same with the medium as its number among those the model names
    // (MediumId; -1 for one it does not name), which a long trace compares
    // faster than names.
    InrRayEnd Interact(int object, Point3& point, Point3 normal, Point3& direction, int& medium) const;
    int MediumId(const std::string& name) const;
    const std::string& MediumName(int id) const;
    // Looks up, once, what the steps along this order of objects and the
    // media of every interface need; after it the tracer changes no more,
    // and rays may be traced on several threads at once.
    void PrepareSequence(const std::vector<int>& objects);
    // Whether the object bends no ray: an interface with the same medium on both sides.
    bool Transparent(int object) const;
    double Slack() const { return m_slack; }
    // The medium in front of the first interface of the file.
    std::string StartMedium() const;

private:
    struct Placed {
        int m_object;
        int m_entity;          // the entity, or the first ring of a band
        int m_secondRing = -1; // a band between two rings (a bevel)
        TransformMatrix m_toLocal, m_toGlobal;
        TransformMatrix m_secondToLocal;  // the second ring's frame to the first's
        // The entity's box in its own frame (LocalBox), when it has one: a
        // ray that misses it misses the entity, however the object is turned.
        bool m_boxed = false;
        double m_lo[3] = {0, 0, 0}, m_hi[3] = {0, 0, 0};
    };
    InrRayEnd PassIdealLens(int object, Point3& point, Point3& direction) const;
    // Where the ray meets the placed entity between tMin and tMax (false when
    // it meets it nowhere there).
    bool Meet(const Placed& p, const Point3& point, const Point3& direction, double tMin, double tMax, double& t,
              Point3& normal) const;
    // The nearest placed entity the ray meets beyond tMin (-1: none).
    int NearestPlaced(const Point3& point, const Point3& direction, double tMin, int skip, double skipMin, double& t,
                      Point3& normal) const;
    void BuildTree();

    // A box around each placed entity in global coordinates, in a tree of
    // boxes, so that a ray tests only the entities near its path.
    struct Box {
        double m_lo[3], m_hi[3];
    };
    struct Node {
        Box m_box;
        int m_left = -1, m_right = -1;  // children, or -1 for a leaf
        int m_first = 0, m_count = 0;   // a leaf's entities in m_order
    };
    std::vector<Box> m_boxes;      // by placed entity
    std::vector<int> m_order;      // placed entities, leaves' runs
    std::vector<Node> m_nodes;     // [0] the root
    std::vector<int> m_unbounded;  // entities without a finite box: always tested
    std::vector<std::vector<int>> m_byObject;  // placed entities of each object
    // Each object's box (around all its placed entities; none when one has no
    // finite box), and for a pair of objects the placed entities whose boxes
    // meet the box around both, found once for all the rays that go from one to the other.
    std::vector<Box> m_objectBoxes;
    std::vector<bool> m_objectBounded;
    mutable std::vector<std::vector<std::pair<int, std::vector<int>>>> m_between;  // by the object led to
    // The placed entities a step from `from` to `toward` may meet; a step not
    // prepared is found into scratch.
    const std::vector<int>& Between(int from, int toward, const Box& region, std::vector<int>& scratch) const;
    template <class Visit>
    void ForEachNear(const Box& region, Visit visit) const;
    // The same for a step of the prepared order in the frame of the first
    // entity of the object led to, where the two objects of a turned element
    // lie square: the box around both there, and the entities whose boxes in
    // that frame meet it, each with that box.
    struct Framed {
        int m_from = -1;
        TransformMatrix m_toFrame;  // global to the frame
        Box m_region;
        std::vector<int> m_entities;
        std::vector<Box> m_boxes;
    };
    std::vector<std::vector<Framed>> m_framed;  // by the object led to
    void Frame(int from, int toward);
    const Framed* FramedStep(int from, int toward) const;
    bool m_prepared = false;  // nothing is added to the lists and indices any more
    double Index(const std::string& medium) const;
    double LookUp(const std::string& medium) const;

    const InrModel& m_model;
    MediumIndex& m_media;
    double m_nanometres;
    double m_slack;
    double m_wavelength;  // in lens units, for gratings
    std::vector<Placed> m_placed;
    mutable std::map<std::string, double> m_indices;  // by medium name, at m_nanometres
    // Every medium an interface names, and the start medium, by number.
    std::map<std::string, int> m_mediumIds;
    std::vector<std::string> m_mediumNames;
    std::vector<std::array<int, 2>> m_objectMedia;  // before and after, by object
    std::vector<double> m_indexById;                // filled by PrepareSequence
    int AddMedium(const std::string& name);
    double IndexOf(int id) const;
};
