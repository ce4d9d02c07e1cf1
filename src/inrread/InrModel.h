#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lens/CODEVSurf.h"
#include "lens/TransformMatrix.h"

// The LUMARA model an INR file builds, as read back from its text alone.

// One entity: a surface or an edge, in the frame its object is built in.
struct InrEntity {
    enum class Kind { kPlane, kConicoid, kUserSag, kTube, kOval, kSag, kIdealLens, kSpline };
    Kind m_kind = Kind::kPlane;
    double m_z = 0.0;          // vertex (surfaces, ovals) or start (tubes)
    double m_radius = 0.0;     // conicoid: radius, 0 flat
    double m_curvature = 0.0;  // user sag
    double m_conic = 0.0;
    std::vector<double> m_powers;  // user sag: coefficient of r^1, r^2, ...
    // ASYM: the quadratic terms' scales in x and y (1 1: rotationally symmetric).
    double m_scaleX = 1.0, m_scaleY = 1.0;
    // Bounds of a surface: none, an ellipse or a rectangle with semi-axes and a decenter.
    enum class Bound { kNone, kEllipse, kRectangle };
    Bound m_bound = Bound::kNone;
    double m_semiX = 0.0, m_semiY = 0.0, m_boundX = 0.0, m_boundY = 0.0;
    // Tube: end z and semi-axes at both ends; oval: semi-axes at m_z.
    double m_zEnd = 0.0, m_endX = 0.0, m_endY = 0.0;
    // kSag, kSpline: the shape as the geometry layer's sag knows it (a function
    // the file defines, a swept spline edge), read into a surface record.
    std::shared_ptr<CODEVSurf> m_sag;
    // A user function's LOCAL box: x, y and z ranges; a cylinder about Z
    // (the ellipse inside the x and y ranges) or the box itself.
    bool m_function = false;  // a USERFUNC (bounded by a LOCAL box)
    bool m_hasBox = false, m_boxCylinder = false;
    double m_box[6] = {0, 0, 0, 0, 0, 0};
    // Ideal lens: from the plane z, in a thickness, out at z + thickness;
    // its ray matrix (a b c d) acts on height and slope.
    double m_thickness = 0.0, m_outSemi = 0.0, m_objectDistance = 0.0;
    double m_matrix[4] = {1, 0, 0, 1};
    // A plane with MULTIPLE 1 s: rulings of spacing s across its normal (or
    // the ALIGN direction), as a grating's diffracting function.
    double m_spacing = 0.0;
    bool m_ruledOnly = false;  // rulings, not a surface
    double m_rulingNormal[3] = {0, 0, 1};
    TransformMatrix m_place;  // placement of the entity itself (an edge's own SHIFT lines)
    int m_line = 0;
};

// One object: its entities, interface and placement in global coordinates.
struct InrObject {
    std::string m_name;
    int m_surface = -1;  // the lens surface its name gives (".SURF_i"), -1 for walls
    std::vector<int> m_entities;  // indices into InrModel::m_entities
    bool m_hasInterface = false;
    bool m_reflect = false;
    std::string m_coating;
    std::string m_mediumBefore, m_mediumAfter;
    int m_normalEntity = -1;   // REDEFINE NORMAL: the entity whose normal bends rays (a fresnel facet)
    int m_diffractEntity = -1; // INTERFACE ... DIFFRACT .n m: the grating entity, order m
    int m_diffractOrder = 0;
    TransformMatrix m_placement;  // local to global, the ROTATE and SHIFT lines in the order written
    int m_line = 0;
};

// A medium row of a MEDIA block: indices at the wavelengths listed before it.
struct InrMedium {
    std::string m_name;
    std::vector<double> m_wavelengths;  // nanometres
    std::vector<double> m_indices;
};

// The example ray trace at the end of the file.
struct InrExampleTrace {
    bool m_given = false;
    double m_wavelength = 0.0;
    double m_gridZ = 0.0, m_xMin = 0.0, m_xMax = 0.0, m_yMin = 0.0, m_yMax = 0.0;
    bool m_sourceIsDirection = false;
    bool m_hasSource = false;
    double m_source[3] = {0.0, 0.0, 0.0};
    double m_moveZ = 0.0;
};

struct InrModel {
    std::string m_units;  // MILLIMETERS, CENTIMETERS, INCHES or empty
    std::vector<double> m_wavelengths;
    std::vector<InrMedium> m_media;
    std::vector<std::string> m_coatings;
    std::vector<InrEntity> m_entities;
    std::vector<InrObject> m_objects;
    InrExampleTrace m_example;
    // Constructs the reader cannot read, each with its line: "line 12: LENS IDEAL".
    std::vector<std::string> m_unread;
};

// Reads the text of an INR file, plain or annotated. Nothing is skipped
// silently: what is not read is listed in m_unread.
InrModel ReadInrText(const std::string& text);
