# The option sets every lens is translated with when two builds are compared
# (scripts/compare-outputs.sh, scripts/windows-tests.sh). Sourced; needs $root.
optionsets=(
  ""
  "--annotate"
  "--dummies"
  "--no-edges"
  "--no-colour"
  "--fresnel --reflectivity 0.9"
  "--semi-diameter 2.5"
  "--zoom-mode 1 --zoom-position 2"
  "--zoom-mode 2"
  "--zoom-mode 3 --origin 2"
  "--annotate --dummies --fresnel --zoom-mode 2"
  "--catalog-dir $root/../shared/glassdata"
  "--prescan"
  "--prompt --cpc-points 10"
)
