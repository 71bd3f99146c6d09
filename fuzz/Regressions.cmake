# The committed findings (regressions/<target>/<file>), one line each. A finding whose reader is not
# repaired yet carries PENDING (registered, disabled); the repair removes the word.
velta_fuzz_regression(fuzz_drawing fuzz_drawing-uaf-current-style-after-table-load.bin)
velta_fuzz_regression(fuzz_drawing fuzz_drawing-hang-unnamed-table-items.bin)
velta_fuzz_regression(fuzz_drawing fuzz_drawing-hang-nested-block-inserts.bin)
velta_fuzz_regression(fuzz_drawing fuzz_drawing-ubsan-solid-negative-insert-scale.bin)
velta_fuzz_regression(fuzz_shp fuzz_shp-hang-oom-subshape-fanout.shp)
velta_fuzz_regression(fuzz_shp fuzz_shp-ubsan-arc-octant-int-min.shp)
velta_fuzz_regression(fuzz_htf fuzz_htf-hang-picklists.htf)
velta_fuzz_regression(fuzz_registry_hive fuzz_registry_hive-alloc-128mb.reg)
velta_fuzz_regression(fuzz_smtstorage fuzz_smtstorage-ubsan-object-id-int64-max.bin)
velta_fuzz_regression(fuzz_smtstorage fuzz_smtstorage-ubsan-object-counter-int64-max.bin)
velta_fuzz_regression(fuzz_smtstorage fuzz_smtstorage-ubsan-entry-counter-int64-max.bin)
velta_fuzz_regression(fuzz_surface fuzz_surface-unsorted-section.bin)
velta_fuzz_regression(fuzz_registry_settings registry-settings-merged-names.reg)
velta_fuzz_regression(fuzz_drawing fuzz_drawing-hang-nested-inserts-with-extents.bin)
velta_fuzz_regression(fuzz_qfat fuzz_qfat-hang-denormal-hatch-spacing.bin)
# A line type whose walk escapes the estimate before drawing; the walk itself stops at the limit.
velta_fuzz_regression(fuzz_qfat fuzz_qfat-hang-offset-lane-dashes.bin)
# One glyph made of most of the font's allowance, drawn for every character of the test text.
velta_fuzz_regression(fuzz_shp fuzz_shp-slow-glyph-repeated-in-text.shp)
# A mask of many elements: each placed element searched the groups of the cache.
velta_fuzz_regression(fuzz_qfat fuzz_qfat-slow-group-search-per-element.bin)
# A reconstruction whose existing ends give a gradient the project's grade rounding cannot round.
velta_fuzz_regression(fuzz_vtc fuzz_vtc-reconstruction-gradient-beyond-rounding.vtc)
# Strokes of thousands of widths: each stroke searched every line group of the cache.
velta_fuzz_regression(fuzz_qfat fuzz_qfat-slow-line-group-search-many-widths.bin)
velta_fuzz_regression(fuzz_qfat fuzz_qfat-slow-line-group-search-many-widths-2.bin)
# Library rows of absurd sizes for a real long-length pipe: a head width of 2.8e262 m drew the plan's road
# axis with a dash-dot line of no bound, clear and pit widths from 1e-76 to 1e200 m gave the cross-section
# NaN corners for its hatch. The rows are refused when read. Each opens the project of the library findings
# with the library (selector 1, project 0) and draws the plan, or the cross-section.
velta_fuzz_regression(fuzz_ccl fuzz_ccl-huge-head-width-dash-dot-plan.bin TIMEOUT 30)
velta_fuzz_regression(fuzz_ccl fuzz_ccl-nan-cross-section-hatch.bin TIMEOUT 30)
# A storage whose object counter gave its last id saved the counter at the largest int64, which the load
# refused: the saved storage did not load again.
velta_fuzz_regression(fuzz_smtstorage fuzz_smtstorage-counter-at-largest-int64-after-last-id.bin)
# A long section's channel pitching hatched over a region whose coordinates are too large for its size to
# show in them: its cells had no size and the grid indexed one by NaN (a crash).
velta_fuzz_regression(fuzz_sheet fuzz_sheet-nan-hatch-cell-degenerate-pitching.bin TIMEOUT 30)
# A design section without a point on the axis: the first check reported the fill too low, for the fill was
# read before the culvert's check added that point; asked again, the check found no error. The culvert is
# checked first now.
velta_fuzz_regression(fuzz_variant fuzz_variant-checks-differ-before-axis-point.bin)
# A corrugated variant laid out into 21.7 km of sections: its long section's concrete bedding, hatched by
# 611,000 scattered symbols (within the fill's limit) over a frame 480 times the bedding's area, took ten
# minutes under the sanitizers. The target draws a variant of at most 200 sections and 200 m.
# A pipe whose ends lie 10.9 km off the road's axis: the target no longer draws such a variant (its
# load, checks and layout still run).
velta_fuzz_regression(fuzz_sheet fuzz_sheet-slow-random-concrete-fill-corrugated.bin)
# A box variant's sheet text clearance at a coordinate of 5e276: the grid cell of the text's box is cast
# from a double no integer holds (the views' text clearance, ForCells); such a text is now left where it is.
velta_fuzz_regression(fuzz_sheet fuzz_sheet-ubsan-box-text-clearance-huge-shift.bin)
# A variant's pit volume over a ground section whose first edge stands upright (two points at x = 0) left of
# the pit: the area to the pit's bottom (CalcSectionAreaToLine) restarted the edge at its upper end after each
# crossing and stepped from one crossing to the next a little further on, for ever. An edge is split at one
# crossing at most now, and the walk follows the part of the edge it walked.
velta_fuzz_regression(fuzz_variant fuzz_variant-slow-pit-volume-section-area.bin)
# A steep-slope variant whose chute type is the least int32: the row lookup's step to the type's node took
# one from it (an overflow); a type out of the catalogue's range now keeps the walk where it is.
velta_fuzz_regression(fuzz_variant fuzz_variant-ubsan-steep-chute-type-int-min.bin)
# A library of every family's constructions behind selector 1, which drew every real project of the seeds
# with it: about 6 s of one core under the sanitizers, past the fuzzer's 10 s on a machine at a load of 20,
# most of it the long section of the library findings' 376 m pipe. An input draws one element of one
# project now, a long section only of a variant of at most 200 sections and 200 m; the input asks for that
# long section.
velta_fuzz_regression(fuzz_ccl fuzz_ccl-slow-every-project-full-library.bin TIMEOUT 30)
# Blocks inserting the next block many times over, the innermost with entities of no extents: a block
# measured without extents was measured again for each insert of it, once for every path through the
# blocks. A block is measured once until its entities change.
velta_fuzz_regression(fuzz_drawing fuzz_drawing-hang-nested-inserts-without-extents.bin)
# A general corrugated variant whose ends lay 5.3e294 m of pipe: its count of sheets was cast from a double no
# int32 holds. Such a length lays nothing now, as series 186's does.
velta_fuzz_regression(fuzz_variant fuzz_variant-ubsan-corrugated-sheet-count-huge-length.bin)
# A project with an older series 179_94 box record whose square hole size is no positive number: it took
# that size as the width, which the newer record it was saved as refuses. Such an older record is refused
# now as well.
velta_fuzz_regression(fuzz_vtc fuzz_vtc-saved-project-does-not-load-again.vtc)
# A series corrugated variant's channel pitching in the long section, hatched with strokes over a region at
# coordinates of 2.7e45: the stroke lines were stepped until past the region's far side, and a step of 3.8 m
# does not show in such coordinates, so the walk never ended. The lines are counted now.
velta_fuzz_regression(fuzz_sheet fuzz_sheet-hang-hatch-strokes-step-lost-at-huge-coordinates.bin TIMEOUT 60)
# A steep-slope variant whose ends lie so far apart that the section-count search would try the counts of
# its shorter lengths for hours: refused before the search.
velta_fuzz_regression(fuzz_variant fuzz_variant-hang-section-count-search-far-ends.bin)
