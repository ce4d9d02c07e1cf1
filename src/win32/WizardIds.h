#pragma once

// Dialog and control ids of the Windows wizard, shared by Wizard.rc and the
// code; the numbers are those the host's own tools know the dialogs by.

#define IDD_STEP2 7001
#define IDD_STEP3 7002
#define IDD_APERTURE 7003
#define IDD_STEP1 7004
#define IDD_CPC 7006

// Step 1
#define IDC_SEQ_BROWSE 7033
#define IDC_SEQ_PATH 7034
#define IDC_REPORT 7035
#define IDC_RECOMMENDATION 7036
#define IDC_WARNING_ICON 7038
#define IDC_CATALOG_DIR 7045
#define IDC_CATALOG_BROWSE 7046
#define IDC_SECTION 7047

// Step 2
#define IDC_ANNOTATE 7009
#define IDC_ASSIGN_DEFAULT 7010
#define IDC_INR_BROWSE 7011
#define IDC_REFLECTIVITY 7013
#define IDC_DEFAULT_SEMI 7015
#define IDC_CONSISTENT_COLOUR 7016
#define IDC_EDGES 7017
#define IDC_INR_PATH 7018
#define IDC_IDEALIZED 7019
#define IDC_FRESNEL 7021
#define IDC_PROMPT 7022
#define IDC_DUMMIES 7023
#define IDC_ESTIMATE 7040
#define IDC_REFLECTIVITY_LABEL 7061

// Step 3
#define IDC_ALL_POSITIONS 7000
#define IDC_ALL_WITH_ORIGIN 7001
#define IDC_ORIGIN_SURFACE 7002
#define IDC_FIRST_POSITION 7006
#define IDC_ONE_POSITION 7007
#define IDC_ZOOM_POSITION 7008
#define IDC_MEDIA_NOTICE 7041
#define IDC_ZOOM_COUNT 7042
#define IDC_VERIFY 7060

// Aperture prompt
#define IDC_CIRCULAR 7024
#define IDC_ELLIPTICAL 7025
#define IDC_RECTANGULAR 7026
#define IDC_SQUARE 7027
#define IDC_X_SEMI 7029
#define IDC_X_DECENTER 7030
#define IDC_Y_SEMI 7031
#define IDC_Y_DECENTER 7032
#define IDC_APERTURE_PROGRESS 7043
#define IDC_APERTURE_ESTIMATE 7044

// CPC prompt
#define IDC_EDGE_POINTS 7037

// The manifest that asks for common controls 6: resource 1 of a program is
// read by the loader; a library's is resource 2, activated around the wizard.
#define IDR_COMMON_CONTROLS_PROGRAM 1
#define IDR_COMMON_CONTROLS_LIBRARY 2
