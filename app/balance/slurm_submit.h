#pragma once
// `volley balance slurm DIR [sbatch options]`: hands the shards of the plan in DIR that are not done (nor
// queued or running in a job Slurm still knows) to Slurm as job arrays, each task running
// `PROGRAM balance run DIR --shard-offset B` with the plan's program, and a merge job that runs when they
// have all ended, done or not (so that it names the missing ones). A cluster's arrays hold at most
// MaxArraySize tasks (read from `scontrol show config`); more shards take several arrays. Every command
// is started with an argument vector, and the job script runs its arguments, so no path goes through a
// shell.
#include <iosfwd>
#include <string>
#include <vector>

namespace volley {

struct SlurmOptions {
    std::string folder;
    int atOnce = 0;                   // tasks of an array at once; 0: as many as Slurm lets run
    std::vector<std::string> sbatch;  // handed to every sbatch as they are
};

// Prints the job ids on `out`; returns 0, 1 when Slurm refused or could not be asked, 2 for a bad plan
// or options.
int SubmitToSlurm(const SlurmOptions& options, std::ostream& out, std::ostream& err);

// The array indices as sbatch takes them ("0-3,5,7-9"), with "%N" for at most N at once.
std::string ArraySpec(const std::vector<int>& indices, int atOnce);

// The groups of shards (in order) that fit arrays of at most `maxArraySize` tasks: in each, every shard
// minus the group's first is below `maxArraySize`.
std::vector<std::vector<int>> SplitIntoArrays(const std::vector<int>& shards, long long maxArraySize);

}  // namespace volley
